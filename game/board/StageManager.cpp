/*
 * Turns one level record into tiles, base cards and a dealt hand, and keeps those scene objects in
 * step with a rules model held in `play_`. A build first picks the record and resets the model,
 * then fills the grids, then deals the hand. A move is decided in the model first; the scene lists
 * follow as the cards are animated. Undo destroys the objects and rebuilds them from the model. A
 * new build replaces the grids without destroying what they refer to, so `CleanStage` has to come
 * before it.
 */
#include "game/board/StageManager.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/platform/Log.h"
#include "game/rules/Rules.h"
#include "game/board/Tile.h"
#include "game/cards/Card.h"
#include "game/cards/CardAutoMove.h"
#include "game/guidance/Tutorial.h"
#include "game/player/AttemptLog.h"
#include "game/player/Data.h"
#include "game/player/DataManager.h"
#include "game/player/Util.h"
#include "game/SceneNames.h"

// Odd and even sizes use different formulas. Five columns give 2 * 1.2 - 0.1 = 2.3, so with a
// pitch of 1.1 the tiles run from x = -2.3 to 2.1; four columns give 2.4 - 0.7 = 1.7, from -1.7 to
// 1.6.
eng::Vec2 StageManager::BoardOrigin(int col, int row) {
  const float ox = col % 2 == 1 ? float(col / 2) * 1.2f - 0.1f : float(col) * 1.2f * 0.5f - 0.7f;
  const float oy = row % 2 == 1 ? float(row / 2) * 1.2f + 0.9f : 1.2f + float(row - 1) * 0.2f * 0.5f;
  return {ox, oy};
}

// World y falls as `y` grows, so row 0 is the top one.
eng::Vec3 StageManager::TilePosition(int col, int row, int x, int y) {
  const eng::Vec2 o = BoardOrigin(col, row);
  return {TilePitch * float(x) - o.x, o.y - TilePitch * float(y), 5};
}

// Up to four cards share one row centred on x = 0: four stand at -1.8, -0.6, 0.6 and 1.8. A larger
// hand puts three above and the rest below, so five cards give -1.2, 0, 1.2 at `a` + 0.6 and -0.6,
// 0.6 at `a` - 0.6.
eng::Vec3 StageManager::HandPosition(int n, int i, float a) {
  auto rowStart = [](int m) { return HandPitch * float(m / 2) - (m % 2 == 0 ? 0.6f : 0.0f); };
  if (n <= 4) return {HandPitch * float(i) - rowStart(n), a, 5};
  if (i < 3) return {HandPitch * float(i) - HandPitch, a + 0.6f, 5};
  const int m = n - 3;
  return {HandPitch * float(i - 3) - rowStart(m), a - 0.6f, 5};
}

// `n` must be at least 1, since `cols` divides. Five cards make three columns and two rows; the
// last row holds 5 - 3 = 2 cards, centred on its own at -0.6 and 0.6 from the centre.
eng::Vec3 StageManager::SidewaysHandPosition(int n, int i, eng::Vec2 centre) {
  const int cols = n <= 4 ? n : n <= 8 ? (n + 1) / 2 : 4;
  const int rows = (n + cols - 1) / cols;
  const int row = i / cols;
  const int inRow = row < rows - 1 ? cols : n - row * cols;  // the last row may be shorter
  return {centre.x + HandPitch * (float(i % cols) - float(inRow - 1) * 0.5f),
          centre.y + HandPitch * (float(rows - 1) * 0.5f - float(row)), 5};
}

// `n` is the size of the hand as dealt, not of what is left, so the remaining cards keep their
// slots when one is played.
eng::Vec3 StageManager::HandSlot(int index) const {
  const int n = CurrentLevelData ? int(CurrentLevelData->CardNum.size()) : 0;
  if (HandSideways) return SidewaysHandPosition(n, index, SidewaysHandCentre);
  return HandPosition(n, index, CardCreatedArea->transform().position().y);
}

// Both layouts are searched because the point may have been recorded before the screen turned. On
// equal distances the lower index wins, and an empty hand gives 0.
int StageManager::SlotIndex(eng::Vec3 point) const {
  const int n = CurrentLevelData ? int(CurrentLevelData->CardNum.size()) : 0;
  const float a = CardCreatedArea->transform().position().y;
  int best = 0;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (int i = 0; i < n; ++i)
    for (const eng::Vec3 slot : {HandPosition(n, i, a), SidewaysHandPosition(n, i, SidewaysHandCentre)}) {
      const float dx = slot.x - point.x, dy = slot.y - point.y, d = dx * dx + dy * dy;
      if (d < bestDistance) {
        best = i;
        bestDistance = d;
      }
    }
  return best;
}

bool StageManager::TableFailed() const {
  return !MapData || !MapData->LoadError().empty() || MapData->LevelDatas.empty();
}

namespace {
// UI text breaks only at line feeds; a long error (a path, a quoted cell) is broken at
// spaces so it stays on screen.
std::string Wrapped(const std::string& text, size_t width) {
  std::string out, line;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    // Testing `line` first keeps an overlong opening word from producing an empty line. A word
    // longer than `width` is not split and stands on a line of its own.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  return out + line;
}
}  // namespace

void StageManager::ShowTableError(const std::string& line) {
  if (auto* t = TableErrorText.get()) {
    t->text(Wrapped(line, 44));
    t->gameObject().SetActive(true);
  }
}

void StageManager::Start() {
  Cards.clear();
  HandCards.clear();
  eng::RT().DontDestroyOnLoad(&gameObject());
  if (TableFailed()) {
    // The table's reader has logged the error; show the same line and build nothing.
    std::string line = MapData ? MapData->LoadError() : std::string("LevelDesign: no level table");
    if (line.empty()) line = std::string(MapInfo::TableResource) + ": no levels";
    if (!MapData) eng::Log::Error(line);
    ShowTableError(line);
    return;
  }
  CreateLevelStage(Data::GameData->CurrentLevel);
  if (!outside_) ReportLevelStart();
}

// Nothing is rebuilt here; the record takes effect at the next `CreateLevelStage`. `title` must
// not be null even when `record` is, because it is assigned to a std::string.
void StageManager::PlayRecord(const LevelData* record, const char* title, std::string date) {
  outside_ = record;
  outsideTitle_ = title;
  outsideDate_ = std::move(date);
}

void StageManager::ReportLevelStart() {
  GameData& g = *Data::GameData;
  // The flag lives in the player's data, and it is set before the save below so that the saved
  // data carries it.
  if (g.CurrentLevelStartDataSend) return;
  // A level whose record is refused never starts.
  if (!MapData->RecordError(g.CurrentLevel).empty()) return;
  Util::SendData(g.CurrentLevel, "_s");
  g.CurrentLevelStartDataSend = true;
  DataManager::SaveDataNonSecret(g);
}

void StageManager::CreateLevelStage(int level) {
  const int current = Data::GameData->CurrentLevel;
  if (auto* t = LevelDisplay.get()) t->text(outside_ ? outsideTitle_ : "Level " + std::to_string(current));
  // A record the board cannot hold is refused here, for its level only: the error is
  // on screen instead of a stage, and Skip moves on to the next level.
  if (const std::string error = outside_ ? std::string() : MapData->RecordError(level); !error.empty()) {
    // With the record, model and grids emptied, the slot and board queries have no earlier stage
    // to answer from. `built_` is not touched here, so it is still false only if `CleanStage` ran
    // before.
    CurrentLevelData = nullptr;
    play_ = LevelPlay();
    slotHistory_.clear();
    Tiles.clear();
    OnBoardCards.clear();
    if (auto* t = StageGoalNumber.get()) t->text("");
    eng::Log::Error(error);
    ShowTableError(error);
    return;
  }
  if (auto* t = TableErrorText.get()) t->gameObject().SetActive(false);
  // Has to be set before the hand is dealt: `HandSlot` takes the hand size from this record.
  CurrentLevelData = outside_ ? outside_ : &MapData->GetLevelData(level);
  play_ = LevelPlay(*CurrentLevelData);
  slotHistory_.clear();
  // Base cards are created before the hand, so with a hand dealt `Cards.back()` is its last card,
  // the one the demonstration starts from.
  CreateTileAndBaseCard(*CurrentLevelData);
  CreateDecks(CurrentLevelData->CardNum);
  if (auto* t = StageGoalNumber.get()) t->text(std::to_string(CurrentLevelData->GoalNumber));
  built_ = true;
  ++buildCount_;
  // A level from outside the table counts as 0.
  builtLevel_ = outside_ ? 0 : level;
  AttemptLog::Begin(level, outside_ ? outsideDate_ : std::string());
  // The demonstration needs a card to start from and the second tile of the top row;
  // a level without them (one column, or no row at all) shows none.
  if (!outside_ && current <= 2 && !Cards.empty() && Tiles.size() >= 2 && !Tiles[1].empty() && !Empty(Cards.back())) {
    if (auto* tutorial = eng::RT().FindComponent<Tutorial>(scene_names::Tutorial)) {
      tutorial->SetTutorial(Cards.back()->transform().position(), Tiles[1][0]->transform().position());
      tutorial->IsShowTutorial(true);
    }
  }
}

void StageManager::CreateTileAndBaseCard(const LevelData& levelData) { BuildBoard(LevelPlay(levelData).Now()); }

void StageManager::BuildBoard(const LevelPlay::Position& position) {
  const BoardState& board = position.board;
  const int col = board.Col(), row = board.Row();
  // Both grids get the same size, which `DestroyStage` relies on when it walks them with one pair
  // of indices.
  Tiles.assign(size_t(col), std::vector<eng::Ref<Tile>>(size_t(row)));
  OnBoardCards.assign(size_t(col), std::vector<eng::Ref<eng::GameObject>>(size_t(row)));
  for (int y = 0; y < row; ++y)
    for (int x = 0; x < col; ++x) {
      eng::GameObject* obj = eng::RT().Instantiate(TileTemplate, TilePosition(col, row, x, y), &transform());
      obj->name("Base " + std::to_string(x) + "," + std::to_string(y));
      Tile* tile = obj->GetComponent<Tile>();
      tile->CoordinateInfo = {x, y};
      // A card stands on its tile whatever the tile's kind: the record's kind under a
      // base card, NONE under a card the player placed.
      const TileType kind = position.Kind({x, y});
      if (board.IsBlank({x, y})) {
        // A hole counts as allocated, just like a tile with a card on it; only a free cell is left
        // unallocated.
        tile->isAllocated(true);
        tile->Type(TileType::BLANK);
      } else if (!board.HasCard({x, y})) {
        tile->isAllocated(false);
        tile->Type(TileType::NONE);
      } else {
        const eng::Vec3 p = obj->transform().position();
        const int32_t number = board.Number({x, y});
        Card* card = CreateCardes(number, {p.x, p.y});
        auto* move = card->GetComponent<CardAutoMove>();
        move->IsOnBoard = true;
        move->CurrentCoordinate({x, y});
        card->isUsed(true);
        card->Number(number);
        tile->isAllocated(true);
        tile->Type(kind);
        OnBoardCards[size_t(x)][size_t(y)] = &card->gameObject();
      }
      Tiles[size_t(x)][size_t(y)] = tile;
    }
}

// `HandCards` is filled in the order of the model's hand. `PlayCard` passes a position in this
// list to the model, so the two orders must stay equal.
void StageManager::CreateDecks(const std::vector<int32_t>& cards) {
  for (size_t i = 0; i < cards.size(); ++i) HandCards.emplace_back(CreateCardes(cards[i], HandSlot(int(i)).xy()));
}

void StageManager::LayHandOut() {
  if (!built_) return;
  for (auto& h : HandCards) {
    Card* card = h.get();
    if (!card) continue;
    // A card at rest stands on its slot; one on the move (or not yet started) knows its
    // slot only as its home.
    const bool resting = !card->isMoveBack() && !card->IsMovingUseMouse();
    const eng::Vec3 slot = HandSlot(SlotIndex(resting ? card->transform().position() : card->FirstPosition));
    // Only x and y change. A card on the move is not repositioned here; its new home is enough for
    // it to glide there.
    card->FirstPosition = {slot.x, slot.y, card->FirstPosition.z};
    if (resting) card->transform().position({slot.x, slot.y, card->transform().position().z});
  }
  if (!outside_ && builtLevel_ <= 2 && !Cards.empty() && !Empty(Cards.back()))
    if (auto* tutorial = eng::RT().FindComponent<Tutorial>(scene_names::Tutorial))
      tutorial->MoveStart(Cards.back()->FirstPosition);
}

// Each card made here joins `Cards`, whether it is for the board or the hand; adding it to
// `HandCards` or `OnBoardCards` is left to the caller.
Card* StageManager::CreateCardes(int number, eng::Vec2 position) {
  eng::GameObject* obj = eng::RT().Instantiate(CardTemplate, {position.x, position.y, 0}, &CardCreatedArea->transform());
  obj->transform().position({position.x, position.y, 0});
  Card* card = obj->GetComponent<Card>();
  card->GameManager = Referee;
  if (auto* move = obj->GetComponent<CardAutoMove>()) move->StageManager = this;
  card->Number(number);
  obj->name("Card " + std::to_string(number));
  Cards.emplace_back(card);
  return card;
}

void StageManager::CleanStage(int preLevel) {
  // Until the next build this makes `LayHandOut`, `TakeBack` and `IsExistSameCard` return without
  // doing anything.
  built_ = false;
  play_ = LevelPlay();
  slotHistory_.clear();
  // The grids say what was built. The record of `preLevel` names the same stage, except
  // where the level counter stood still at its highest value: there the level "before"
  // is another record, whose size would leave tiles of this stage on screen.
  (void)preLevel;
  DestroyStage();
}

// The grids keep their size and are replaced by the next `BuildBoard`; only the card lists are
// emptied. The second loop is what reaches the hand cards, which are in no grid.
void StageManager::DestroyStage() {
  for (size_t x = 0; x < Tiles.size(); ++x)
    for (size_t y = 0; y < Tiles[x].size(); ++y) {
      if (auto* t = Tiles[x][y].get()) eng::RT().Destroy(&t->gameObject());
      if (auto* c = OnBoardCards[x][y].get()) eng::RT().Destroy(c);
    }
  for (auto& c : Cards)
    if (!Empty(c)) eng::RT().Destroy(&c->gameObject());
  Cards.clear();
  HandCards.clear();
}

Rules::Placement StageManager::PlayCard(const Card& card, BoardCoordinate cell) {
  // Compared by identity, since two hand cards may show the same number.
  const auto it = std::find_if(HandCards.begin(), HandCards.end(), [&card](const eng::Ref<Card>& c) { return c.get() == &card; });
  if (it == HandCards.end()) throw std::logic_error("the card played is not in the hand");
  std::vector<eng::Vec3> slots;
  for (auto& h : HandCards)
    if (!Empty(h)) slots.push_back(h->FirstPosition);
  // The slots are gathered before this call but stored after it, so a throw leaves `slotHistory_`
  // as long as the model's own history. The card stays in `HandCards` until `CardGoToOnBoard`,
  // which must run before the next move for the indices to match again.
  Rules::Placement placement = play_.Play(size_t(it - HandCards.begin()), cell);
  slotHistory_.push_back(std::move(slots));
  return placement;
}

bool StageManager::TakeBack() {
  // The slot history is tested before the model is asked, so the model does not step back when
  // there are no slots to lay the hand out with.
  if (!built_ || slotHistory_.empty() || !play_.TakeBack()) return false;
  const std::vector<eng::Vec3> slots = std::move(slotHistory_.back());
  slotHistory_.pop_back();
  DestroyStage();
  BuildBoard(play_.Now());
  // A slot kept before the screen turned is the same slot of the hand as it lies now.
  const std::vector<int32_t>& hand = play_.Board().Hand;
  // `slots` was recorded before the move, so it matches the restored hand index by index. Gaps
  // left by earlier moves survive: in a hand dealt as four, a card kept at x = 0.6 finds index 2
  // again, however many cards remain.
  for (size_t i = 0; i < hand.size() && i < slots.size(); ++i)
    HandCards.emplace_back(CreateCardes(hand[i], HandSlot(SlotIndex(slots[i])).xy()));
  return true;
}

bool StageManager::Empty(const eng::Ref<Card>& c) { return c.get() == nullptr; }

// Takes the card out of the lists only; its object and any entry in `OnBoardCards` are left alone.
void StageManager::PopCard(Card& card) {
  auto drop = [&card](std::vector<eng::Ref<Card>>& list) {
    auto it = std::find_if(list.begin(), list.end(), [&card](const eng::Ref<Card>& c) { return c.get() == &card; });
    if (it != list.end()) list.erase(it);
  };
  drop(Cards);
  drop(HandCards);
}

// The card leaves the hand but stays in `Cards`. Coordinates outside the grid throw through `at`,
// before the hand is changed.
void StageManager::CardGoToOnBoard(BoardCoordinate coordinate, Card& card) {
  OnBoardCards.at(size_t(coordinate.x)).at(size_t(coordinate.y)) = &card.gameObject();
  auto it = std::find_if(HandCards.begin(), HandCards.end(), [&card](const eng::Ref<Card>& c) { return c.get() == &card; });
  if (it != HandCards.end()) HandCards.erase(it);
}

Tile* StageManager::TutorialTile() const {
  // The first index is the column, so this is column 1 of the top row.
  return Tiles.size() >= 2 && !Tiles[1].empty() ? Tiles[1][0].get() : nullptr;
}

// Changes the tile only; the entry in `OnBoardCards` stays.
void StageManager::FreeTile(BoardCoordinate coordinate) {
  Tile& tile = *Tiles.at(size_t(coordinate.x)).at(size_t(coordinate.y));
  tile.isAllocated(false);
  tile.Type(TileType::NONE);
}

// `Cards` holds board and hand together, so a single entry means one card is left in all. This
// depends on absorbed cards being removed with `PopCard`.
bool StageManager::IsAllCardUsed() const { return Cards.size() == 1 && !Empty(Cards[0]); }

bool StageManager::IsExistSameCard() const { return built_ && Rules::IsExistSameCard(play_.Board()); }

std::vector<std::vector<int>> StageManager::BoardNumbers() const {
  const BoardState& b = play_.Board();
  // Indexed [y][x], the other way round from `Tiles` and `OnBoardCards`.
  std::vector<std::vector<int>> rows(size_t(b.Row()), std::vector<int>(size_t(b.Col()), 0));
  for (int y = 0; y < b.Row(); ++y)
    for (int x = 0; x < b.Col(); ++x) rows[size_t(y)][size_t(x)] = b.IsBlank({x, y}) ? -1 : b.Number({x, y});
  return rows;
}

// Read from the model, so a card just played is already gone here while `HandCards` may still list
// it.
std::vector<int> StageManager::HandNumbers() const { return play_.Board().Hand; }
