#include "game/board/GameManager.h"

#include <cmath>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/time/Scheduler.h"
#include "engine/ui/Button.h"
#include "game/rules/Rules.h"
#include "game/board/StageManager.h"
#include "game/board/Tile.h"
#include "game/cards/Card.h"
#include "game/cards/CardAutoMove.h"
#include "game/player/AttemptLog.h"
#include "game/player/Data.h"
#include "game/player/DataManager.h"
#include "game/player/Util.h"
#include "game/SceneNames.h"

bool GameManager::isRecordVideo = false;
[[maybe_unused]] static const bool recordVideoRegistered = eng::Platform::RegisterClassWide(GameManager::isRecordVideo, false);

namespace {

eng::Button* SkipButton() { return eng::RT().FindComponent<eng::Button>(scene_names::SKIP); }

// The level after `level`. The counter never wraps: at the highest int it stays there
// (a wrapped, negative level has no record, and every later start would fail on it).
int32_t NextLevel(int32_t level) { return level == std::numeric_limits<int32_t>::max() ? level : level + 1; }

}  // namespace

void GameManager::Start() {
  GameData = eng::RT().FindComponent<::Data>(scene_names::GameData);
  StageManager = GetComponent<::StageManager>();
  isRecordVideo = IsRecordMode;
  Handimage = eng::RT().Find(scene_names::ForVideo);
  if (auto* h = Handimage.get()) h->SetActive(false);
}

void GameManager::OnDestroy() { AttemptLog::End("quit"); }

void GameManager::Update() {
  // The skip control is unusable on the daily puzzle, whose level is not the save's to
  // move on. A merge chain does not hold it: a skip stops the chain.
  if (!skipButton) skipButton = SkipButton();
  if (auto* b = skipButton.get()) b->interactable(!OutsideInPlay());
}

void GameManager::BlinkTutorialTile(bool on) {
  Tile* t = StageManager ? StageManager->TutorialTile() : nullptr;
  if (!t) return;
  if (on)
    t->ShowTutorial(ColorType::NO_1);
  else
    t->ColorSet(t->type(), false);
}

bool GameManager::OutsideInPlay() const { return Outside && Outside->InPlay(); }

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
  // A tile the picture shows free but the model holds taken is no place either.
  if (!t || !Rules::CanPlace(StageManager->Board(), t->CoordinateInfo)) return false;
  // The rules settle the whole move at once; the scene then shows it step by step.
  placement = StageManager->PlayCard(MovingCard, t->CoordinateInfo);
  nextStep = 0;
  animating = true;
  Events.Placed.Publish(t->CoordinateInfo, MovingCard.Number());
  const eng::Vec3 p = t->transform().position();
  MovingCard.transform().position(p);
  t->isAllocated(true);
  MovingCard.GetComponent<CardAutoMove>()->SetNewPosition(t->CoordinateInfo, p.xy());
  lastestNumber = MovingCard.Number();
  CurrentMovedPosition(t->CoordinateInfo);
  AttemptLog::Placed();
  return true;
}

void GameManager::CurrentMovedPosition(BoardCoordinate v) {
  if (v == currentMovedPosition && !(v == BoardCoordinate{0, 0})) return;
  currentMovedPosition = v;
  isCardMoving = true;
  ValidateNumber(v, lastestNumber, false, 0);
}

void GameManager::LastestNumber(int32_t v) {
  if (v == lastestNumber) return;
  isCardMoving = true;
  ValidateNumber(currentMovedPosition, v, true, v);
}

// One check of the chain: the next step the rules resolved for this placement, or the
// settled board's clear check when none is left.
void GameManager::ValidateNumber(BoardCoordinate p, int targetNumber, bool calledNumberingChang, int value) {
  (void)targetNumber;  // the step's own number: the rules matched the neighbours with it
  if (nextStep >= placement.steps.size()) {
    ValidateToClear();
    return;
  }
  const Rules::MergeStep& step = placement.steps[nextStep++];
  std::vector<eng::Ref<eng::GameObject>> targets;
  for (const BoardCoordinate& q : step.targets) targets.push_back(StageManager->OnBoardCards.at(size_t(q.x)).at(size_t(q.y)));
  SumSameCards(std::move(targets), p, calledNumberingChang, value);
}

void GameManager::SumSameCards(std::vector<eng::Ref<eng::GameObject>> targets, BoardCoordinate p,
                               bool calledNumberingChang, int value) {
  const int32_t after = placement.steps[nextStep - 1].after;  // the step ValidateNumber took
  mergeHandle = StartCoroutine(MergeSequence(std::move(targets), p, calledNumberingChang, value, after));
}

eng::Co GameManager::MergeSequence(std::vector<eng::Ref<eng::GameObject>> targets, BoardCoordinate p,
                                   bool calledNumberingChang, int value, int32_t after) {
  const eng::Vec2 into = StageManager->Tiles.at(size_t(p.x)).at(size_t(p.y))->transform().position().xy();
  for (auto& target : targets) {
    if (!target) continue;
    target->GetComponent<CardAutoMove>()->SetNewPosition(currentMovedPosition, into);
    StageManager->PopCard(*target->GetComponent<Card>());
    eng::RT().Destroy(target, 0.4f);
  }
  co_await eng::wait(0.3);
  Card* survivor = StageManager->OnBoardCards.at(size_t(p.x)).at(size_t(p.y))->GetComponent<Card>();
  survivor->Number(after);
  Events.Merged.Publish(after, calledNumberingChang);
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
  animating = false;
  const BoardState& board = StageManager->Board();
  ::GameData& g = *Data::GameData;
  if (Rules::IsCleared(board)) {
    AttemptLog::End("cleared");
    // The daily's clear is its own: no level event, nothing in the player record.
    if (OutsideInPlay()) {
      Outside->Cleared();
      Events.Cleared.Publish(g.CurrentLevel, true);
      return;
    }
    Events.Cleared.Publish(g.CurrentLevel, false);
    g.CurrentLevel = NextLevel(g.CurrentLevel);
    g.CurrentLevelStartDataSend = false;
    DataManager::SaveDataNonSecret(g);
    return;
  }
  CardMovingSetDelay(0.1f);
  Events.Settled.Publish();
  if (JudgeRestart) JudgeRestart();
}

void GameManager::StopStageSequences() {
  auto& scheduler = eng::RT().scheduler();
  if (mergeHandle) scheduler.Stop(mergeHandle);
  if (lockHandle) scheduler.Stop(lockHandle);
  mergeHandle = lockHandle = 0;
  placement = {};
  nextStep = 0;
  animating = false;
}

void GameManager::ResetDatas() {
  // Nothing started on the old stage may act on the next one.
  StopStageSequences();
  lastestNumber = 0;
  isCardMoving = false;
  currentMovedPosition = {0, 0};
  Events.LevelChanged.Publish();
}

bool GameManager::Running(eng::CoHandle h) { return h != 0 && eng::RT().scheduler().Running(h); }

bool GameManager::RebuildPending() const { return Running(rebuildHandle) || Running(skipHandle); }

void GameManager::GoNext() {
  if (StageManager->TableFailed()) return;
  if (OutsideInPlay()) return Outside->AfterClear();
  // Past the table's last level its own panel comes first; a tap on it continues here.
  if (HoldBeforeWrap && HoldBeforeWrap()) return;
  StageManager->ReportLevelStart();
  // The stage on screen is the previous level's.
  const int level = Data::GameData->CurrentLevel;
  restarting = false;
  rebuildHandle = StartCoroutine(RebuildSequence(level - 1, level));
}

eng::Co GameManager::RebuildSequence(int cleanLevel, int buildLevel) {
  ResetDatas();
  StageManager->CleanStage(cleanLevel);
  co_await eng::wait(0.1);
  StageManager->CreateLevelStage(buildLevel);
}

void GameManager::LevelRestart() {
  // A second rebuild while one is pending would build the next stage twice.
  if (StageManager->TableFailed() || RebuildPending()) return;
  AttemptLog::End("restarted");
  if (OutsideInPlay()) return SwitchStage();
  Util::SendData(Data::GameData->CurrentLevel, "_r");
  const int level = Data::GameData->CurrentLevel;
  restarting = true;
  rebuildHandle = StartCoroutine(RebuildSequence(level, level));
}

void GameManager::LevelSkip() {
  // A skip right after a restart is taken: the restart builds its stage, then the skip
  // moves on from it. Any other pending rebuild refuses it.
  const bool afterRestart = restarting && Running(rebuildHandle);
  if (StageManager->TableFailed() || Running(skipHandle) || (Running(rebuildHandle) && !afterRestart) ||
      OutsideInPlay())
    return;
  AttemptLog::End("skipped");
  skipHandle = StartCoroutine(SkipSequence());
}

void GameManager::SwitchStage() {
  if (StageManager->TableFailed() || RebuildPending()) return;
  const int level = Data::GameData->CurrentLevel;
  restarting = false;
  rebuildHandle = StartCoroutine(RebuildSequence(level, level));
}

void GameManager::SetSkipEnabled(bool on) {
  if (!skipButton) skipButton = SkipButton();
  if (auto* b = skipButton.get()) b->enabled(on);
}

eng::Co GameManager::SkipSequence() {
  SetSkipEnabled(false);
  // A chain still running would go on clearing or raising cards on the level being left
  // (a clear now would move the level on twice); it stops here, and no card is placed
  // until the next stage is built.
  StopStageSequences();
  isCardMoving = true;
  // Restart stays off until the next stage is built (a restart now would rebuild the
  // level the record already names, beside the skip's own build), and a tutorial level
  // left ends its demonstration.
  Events.LevelChanged.Publish();
  ::GameData& g = *Data::GameData;
  g.CurrentLevel = NextLevel(g.CurrentLevel);
  DataManager::SaveDataNonSecret(g);
  co_await eng::wait(0.1);
  // A restart's build may be due in this very frame; it comes first, so the stage the
  // skip leaves is whole.
  while (Running(rebuildHandle)) co_await eng::nextFrame();
  GoNext();
  co_await eng::wait(0.1);
  SetSkipEnabled(true);
}
