#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UIText.h"
#include "game/cards/CardBoard.h"
#include "game/cards/CardReferee.h"
#include "game/rules/BoardCoordinate.h"
#include "game/rules/BoardState.h"
#include "game/rules/LevelPlay.h"
#include "game/rules/Rules.h"
#include "game/level/LevelData.h"
#include "game/level/MapInfo.h"

class Tile;
class Card;

// The stage: builds the board, base cards and hand of one level, owns the board grids
// and the card lists every rule reads, and tears the stage down again.
class StageManager : public eng::Component, public CardBoard {
 public:
  static constexpr float TilePitch = 1.1f;
  static constexpr float HandPitch = 1.2f;

  eng::Template TileTemplate;
  eng::Template CardTemplate;
  eng::Ref<eng::GameObject> CardCreatedArea;
  eng::Ref<eng::UIText> StageGoalNumber;
  eng::Ref<eng::UIText> LevelDisplay;
  // Shows why the level table, or the record of the level in play, cannot be used; no
  // stage is built then.
  eng::Ref<eng::UIText> TableErrorText;
  std::vector<std::vector<eng::Ref<Tile>>> Tiles;                      // [x][y]
  std::vector<std::vector<eng::Ref<eng::GameObject>>> OnBoardCards;    // [x][y]
  std::vector<eng::Ref<Card>> Cards;
  std::vector<eng::Ref<Card>> HandCards;
  eng::Ref<MapInfo> MapData;
  // The referee every card of the stage reports to, handed over when the scene is built.
  CardReferee* Referee = nullptr;
  const LevelData* CurrentLevelData = nullptr;

  void Start() override;

  void CreateLevelStage(int level);
  // A record from outside the table (the daily puzzle's) that the next builds use in
  // place of the table's, or nullptr for the table again. It must outlive its stage.
  // Such a stage shows `title` in place of the level, and no tutorial.
  // `date` names the record's day in the attempt records.
  void PlayRecord(const LevelData* record, const char* title, std::string date = {});
  void CleanStage(int preLevel);
  void PopCard(Card& card);
  void CardGoToOnBoard(BoardCoordinate coordinate, Card& card) override;
  void FreeTile(BoardCoordinate coordinate) override;
  bool IsAllCardUsed() const;
  bool IsExistSameCard() const;
  // Sends the level-start event of the live record's level and saves, unless it went
  // out already: at the stage's start and when the game moves to the next level.
  void ReportLevelStart();

  // Layout: the board origin for a level's size, a tile's world point, a hand slot.
  static eng::Vec2 BoardOrigin(int col, int row);
  static eng::Vec3 TilePosition(int col, int row, int x, int y);
  static eng::Vec3 HandPosition(int handSize, int index, float areaY);
  // A hand slot on a screen held sideways: rows of up to four beside the board, around
  // `centre` (world units), the first row on top.
  static eng::Vec3 SidewaysHandPosition(int handSize, int index, eng::Vec2 centre);

  // Where the hand is dealt: below the board, or beside it (a screen held sideways)
  // around `SidewaysHandCentre`, a world point the scene sets.
  bool HandSideways = false;
  eng::Vec2 SidewaysHandCentre{0, 0};
  // Moves every hand card to its slot in the hand's present layout: a card at rest goes
  // there at once, a card held or gliding back glides there. The demonstration follows
  // its card.
  void LayHandOut();

  // The tile the first levels' demonstration points at (the second of the top row), when
  // the stage has one.
  Tile* TutorialTile() const;

  // Between a clean and the next build (and with no level table) there is no stage.
  bool HasStage() const { return built_; }
  // The level in play as the rules hold it: the board and hand as they stand once the
  // last move has settled, even while the scene still animates it.
  const LevelPlay& Model() const { return play_; }
  const BoardState& Board() const { return play_.Board(); }
  // Plays hand card `card` onto `cell` in the model and returns every step of its
  // chain for the scene to animate; the hand's slots are kept for an undo. Throws
  // (nothing changes) when the card is not in the hand or the cell is not free.
  Rules::Placement PlayCard(const Card& card, BoardCoordinate cell);
  // Takes the last move back in the model and builds the stage again at once as it
  // stood before it, each hand card in its slot. Not a new build: `BuildCount` stays.
  // False when there is no move to take back.
  bool TakeBack();
  // Rows from the top, each from the left: the card's number, 0 free, -1 a hole.
  std::vector<std::vector<int>> BoardNumbers() const;
  std::vector<int> HandNumbers() const;
  // True when the level table could not be used at all (its error is on screen). A
  // refused record leaves this false: the other levels play, and Skip leaves it.
  bool TableFailed() const;

  // How many times a level's stage has been built; a restart or a new level counts one.
  int BuildCount() const { return buildCount_; }
  // The level whose stage was built last (after a clear the record already names the next).
  int BuiltLevel() const { return builtLevel_; }

 private:
  void CreateTileAndBaseCard(const LevelData& levelData);
  // The tiles and the board's cards of a position of the model, on the record's layout.
  void BuildBoard(const LevelPlay::Position& position);
  void DestroyStage();
  void CreateDecks(const std::vector<int32_t>& cards);
  Card* CreateCardes(int number, eng::Vec2 position);
  // The slot of deal index `index` in the hand's present layout.
  eng::Vec3 HandSlot(int index) const;
  // The deal index of the slot, in either layout, nearest to a world point.
  int SlotIndex(eng::Vec3 point) const;
  static bool Empty(const eng::Ref<Card>& c);
  void ShowTableError(const std::string& line);

  LevelPlay play_;
  // The hand's slots (world points, in deal order) before each move of `play_`.
  std::vector<std::vector<eng::Vec3>> slotHistory_;
  bool built_ = false;
  const LevelData* outside_ = nullptr;
  std::string outsideTitle_;
  std::string outsideDate_;
  int buildCount_ = 0;
  int builtLevel_ = 0;
};
