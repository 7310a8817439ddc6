#include "game/board/GameManager.h"

#include <cmath>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/time/Scheduler.h"
#include "engine/ui/Button.h"
#include "game/board/Rules.h"
#include "game/board/StageManager.h"
#include "game/board/Tile.h"
#include "game/cards/Card.h"
#include "game/cards/CardAutoMove.h"
#include "game/guidance/Tutorial.h"
#include "game/panels/EventController.h"
#include "game/player/Data.h"
#include "game/player/DataManager.h"
#include "game/player/Util.h"
#include "game/sound/GameSound.h"

bool GameManager::isRecordVideo = false;

namespace {

eng::Button* SkipButton() {
  auto* obj = eng::RT().Find("SKIP");
  return obj ? obj->GetComponent<eng::Button>() : nullptr;
}

}  // namespace

void GameManager::Start() {
  auto* data = eng::RT().Find("GameData");
  GameData = data ? data->GetComponent<::Data>() : nullptr;
  StageManager = GetComponent<::StageManager>();
  isRecordVideo = IsRecordMode;
  Handimage = eng::RT().Find("ForVideo");
  if (auto* h = Handimage.get()) h->SetActive(false);
}

void GameManager::Update() {
  // The skip control is unusable while a merge chain runs.
  if (!skipButton) skipButton = SkipButton();
  if (auto* b = skipButton.get()) b->interactable(!IsMerging());
}

EventController& GameManager::Events() { return *GetComponent<EventController>(); }

bool GameManager::IsMerging() const {
  return mergeHandle != 0 && eng::RT().scheduler().Running(mergeHandle);
}

Tile* GameManager::FindAndColoringToNearstTile(Card& card) {
  const int row = StageManager->CurrentLevelData->Row, col = StageManager->CurrentLevelData->Col;
  std::vector<Tile*> candidates;
  for (int y = 0; y < row; ++y)
    for (int x = 0; x < col; ++x) {
      Tile* t = StageManager->Tiles.at(size_t(x)).at(size_t(y)).get();
      if (t && t->isCollied() && !t->isAllocated()) candidates.push_back(t);
    }
  if (candidates.empty()) return nullptr;
  const eng::Vec2 at = card.transform().position().xy();
  Tile* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (Tile* t : candidates) {
    const float d = eng::Distance(t->transform().position().xy(), at);
    if (d < bestDistance) {  // strict: on a tie the earlier tile in scan order stays
      bestDistance = d;
      best = t;
    }
  }
  for (Tile* t : candidates) t->ColorSet(TileType::NONE, false);
  best->ColorSet(card.Number(), true);
  return best;
}

bool GameManager::MoveCardToNearestTile(Card& MovingCard) {
  Tile* t = FindAndColoringToNearstTile(MovingCard);
  if (!t) return false;
  const eng::Vec3 p = t->transform().position();
  MovingCard.transform().position(p);
  t->isAllocated(true);
  GameSound::Play(GameSound::Cue::Place);
  MovingCard.GetComponent<CardAutoMove>()->SetNewPosition(t->CoordinateInfo, p.xy());
  lastestNumber = MovingCard.Number();
  CurrentMovedPosition(t->CoordinateInfo);
  return true;
}

void GameManager::CurrentMovedPosition(BoardCoordinate v) {
  if (v == currentMovedPosition && !(v == BoardCoordinate{0, 0})) return;
  Events().LevelRestartButtonEvent(false);
  currentMovedPosition = v;
  isCardMoving = true;
  ValidateNumber(v, lastestNumber, false, 0);
}

void GameManager::LastestNumber(int32_t v) {
  if (v == lastestNumber) return;
  Events().LevelRestartButtonEvent(false);
  isCardMoving = true;
  ValidateNumber(currentMovedPosition, v, true, v);
}

void GameManager::ValidateNumber(BoardCoordinate p, int targetNumber, bool calledNumberingChang, int value) {
  const Rules::Targets cells = Rules::MergeTargets(StageManager->ToBoardState(), p, targetNumber);
  if (cells.empty()) {
    ValidateToClear();
    return;
  }
  std::vector<eng::Ref<eng::GameObject>> targets;
  for (const BoardCoordinate& q : cells) targets.push_back(StageManager->OnBoardCards.at(size_t(q.x)).at(size_t(q.y)));
  SumSameCards(std::move(targets), p, calledNumberingChang, value);
}

void GameManager::SumSameCards(std::vector<eng::Ref<eng::GameObject>> targets, BoardCoordinate p,
                               bool calledNumberingChang, int value) {
  mergeHandle = StartCoroutine(MergeSequence(std::move(targets), p, calledNumberingChang, value));
}

eng::Co GameManager::MergeSequence(std::vector<eng::Ref<eng::GameObject>> targets, BoardCoordinate p,
                                   bool calledNumberingChang, int value) {
  const eng::Vec2 into = StageManager->Tiles.at(size_t(p.x)).at(size_t(p.y))->transform().position().xy();
  for (auto& target : targets) {
    target->GetComponent<CardAutoMove>()->SetNewPosition(currentMovedPosition, into);
    StageManager->PopCard(*target->GetComponent<Card>());
    eng::RT().Destroy(target, 0.4f);
  }
  co_await eng::wait(0.3);
  Card* survivor = StageManager->OnBoardCards.at(size_t(p.x)).at(size_t(p.y))->GetComponent<Card>();
  survivor->Number(survivor->Number() + static_cast<int32_t>(targets.size()));
  GameSound::Play(GameSound::Cue::Merge, survivor->Number());
  if (calledNumberingChang) GameSound::Play(GameSound::Cue::Chain);  // a step after an earlier merge
  co_await eng::wait(0.2);
  LastestNumber(survivor->Number());
  if (calledNumberingChang) lastestNumber = value;
}

void GameManager::CardMovingSetDelay(float time) { lockHandle = StartCoroutine(LockRelease(time)); }

eng::Co GameManager::LockRelease(float time) {
  co_await eng::wait(time);
  isCardMoving = false;
}

void GameManager::ValidateToClear() {
  const BoardState board = StageManager->ToBoardState();
  ::GameData& g = *Data::GameData;
  if (Rules::IsCleared(board)) {
    Events().LevelRestartButtonEvent(false);
    if (g.CurrentLevel <= 2) {
      auto* obj = eng::RT().Find("Tutorial");
      if (auto* t = obj ? obj->GetComponent<Tutorial>() : nullptr) t->IsShowTutorial(false);
    }
    Util::SendData(g.CurrentLevel, "_c");
    GameSound::Play(GameSound::Cue::Clear);
    Events().ClearShow();
    g.CurrentLevel = g.CurrentLevel + 1;
    g.CurrentLevelStartDataSend = false;
    DataManager::SaveDataNonSecret(g);
    return;
  }
  CardMovingSetDelay(0.1f);
  Events().LevelRestartButtonEvent(true);
  if (Rules::IsRestartRecommended(board)) Events().RecommendRestartButton();
}

void GameManager::ResetDatas() {
  // Nothing started on the old stage may act on the next one.
  auto& scheduler = eng::RT().scheduler();
  if (mergeHandle) scheduler.Stop(mergeHandle);
  if (lockHandle) scheduler.Stop(lockHandle);
  mergeHandle = lockHandle = 0;
  lastestNumber = 0;
  isCardMoving = false;
  currentMovedPosition = {0, 0};
  Events().LevelRestartButtonEvent(false);
}

void GameManager::GoNext() {
  if (StageManager->TableFailed()) return;
  ::GameData& g = *Data::GameData;
  if (!g.CurrentLevelStartDataSend) {
    Util::SendData(g.CurrentLevel, "_s");
    g.CurrentLevelStartDataSend = true;
    DataManager::SaveDataNonSecret(g);
  }
  StartCoroutine(NextLevelSequence(g.CurrentLevel));
}

eng::Co GameManager::NextLevelSequence(int level) {
  ResetDatas();
  StageManager->CleanStage(level - 1);
  co_await eng::wait(0.1);
  StageManager->CreateLevelStage(level);
}

void GameManager::LevelRestart() {
  if (StageManager->TableFailed()) return;
  Util::SendData(Data::GameData->CurrentLevel, "_r");
  StartCoroutine(RestartSequence(Data::GameData->CurrentLevel));
}

eng::Co GameManager::RestartSequence(int level) {
  ResetDatas();
  StageManager->CleanStage(level);
  co_await eng::wait(0.1);
  StageManager->CreateLevelStage(level);
}

void GameManager::LevelSkip() {
  if (StageManager->TableFailed() || IsMerging()) return;
  StartCoroutine(SkipSequence());
}

void GameManager::SetSkipEnabled(bool on) {
  if (!skipButton) skipButton = SkipButton();
  if (auto* b = skipButton.get()) b->enabled(on);
}

eng::Co GameManager::SkipSequence() {
  SetSkipEnabled(false);
  ::GameData& g = *Data::GameData;
  g.CurrentLevel = g.CurrentLevel + 1;
  DataManager::SaveDataNonSecret(g);
  co_await eng::wait(0.1);
  GoNext();
  co_await eng::wait(0.1);
  SetSkipEnabled(true);
}
