#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/time/Co.h"
#include "game/board/OutsideLevel.h"
#include "game/board/RefereeEvents.h"
#include "game/cards/CardReferee.h"
#include "game/guidance/TutorialBoard.h"
#include "game/rules/BoardCoordinate.h"
#include "game/rules/Rules.h"

class StageManager;
class Data;
class Tile;
class Card;
namespace eng {
class Button;
}

// The referee: targets the nearest free tile and places cards, resolves merges through
// the board rules, checks the clear, and moves between levels (continue, restart, skip).
class GameManager : public eng::Component, public CardReferee, public TutorialBoard {
 public:
  eng::Ref<::StageManager> StageManager;
  eng::Ref<::Data> GameData;
  static bool isRecordVideo;
  bool IsRecordMode = false;
  eng::Ref<eng::GameObject> Handimage;
  // What happens in play, for the parts of the scene that follow it.
  RefereeEvents Events;
  // Handed over when the scene is built: the level from outside the table (the daily),
  // and whether the table's end holds the continue back for its own panel.
  OutsideLevel* Outside = nullptr;
  std::function<bool()> HoldBeforeWrap;
  // Handed over when the scene is built: judges a board that settled without a clear,
  // once the settle is heard, and says when it is lost (RestartRecommended).
  std::function<void()> JudgeRestart;

  void Start() override;
  void Update() override;
  // The game ends with the attempt in play left, not cleared.
  void OnDestroy() override;

  Tile* FindAndColoringToNearstTile(Card& card) override;
  // False when no tile is eligible at the moment of release: nothing is placed.
  bool MoveCardToNearestTile(Card& MovingCard) override;
  bool RecordMode() const override { return isRecordVideo; }
  eng::GameObject* RecordHand() const override { return Handimage.get(); }

  bool IsCardMoving() const override { return isCardMoving; }
  void BlinkTutorialTile(bool on) override;
  void IsCardMoving(bool v) { isCardMoving = v; }
  void CardMovingSetDelay(float time);

  void GoNext();
  void LevelRestart();
  void LevelSkip();
  // Builds the stage again from its record's start, the record in the save or the
  // stage's outside one (the daily), sending and saving nothing. Refused while a
  // rebuild is pending.
  void SwitchStage();

  BoardCoordinate CurrentMovedPosition() const { return currentMovedPosition; }
  int32_t LastestNumber() const { return lastestNumber; }
  // A merge sequence is running on the stage.
  bool IsMerging() const;
  // The picture lags the model: a placement's steps are still being shown, from the
  // release until the board's settled check.
  bool Animating() const { return animating; }
  // A skip, restart or continue has started and its stage is not built yet.
  bool RebuildPending() const;
  // The reset before a stage is rebuilt, for an undo that rebuilds it as it was.
  void ResetMoveData() { ResetDatas(); }

 private:
  void CurrentMovedPosition(BoardCoordinate v);
  void LastestNumber(int32_t v);
  void ValidateNumber(BoardCoordinate lastestMovedPosition, int targetNumber, bool calledNumberingChang, int value);
  void SumSameCards(std::vector<eng::Ref<eng::GameObject>> targets, BoardCoordinate lastestMovedPosition,
                    bool calledNumberingChang, int value);
  void ValidateToClear();
  void ResetDatas();
  // Stops the merge chain and the lock release of the stage on screen.
  void StopStageSequences();
  bool OutsideInPlay() const;

  eng::Co MergeSequence(std::vector<eng::Ref<eng::GameObject>> targets, BoardCoordinate p, bool calledNumberingChang,
                        int value, int32_t after);
  eng::Co LockRelease(float time);
  // The next-level and the restart sequence: clean the stage on screen, wait, build.
  eng::Co RebuildSequence(int cleanLevel, int buildLevel);
  eng::Co SkipSequence();
  void SetSkipEnabled(bool on);
  static bool Running(eng::CoHandle h);

  BoardCoordinate currentMovedPosition;
  int32_t lastestNumber = 0;
  bool isCardMoving = false;
  // The placement being shown: every step the rules resolved at the release, and the
  // next one to animate.
  Rules::Placement placement;
  size_t nextStep = 0;
  bool animating = false;
  // Sequences that act on the stage; cleaning the stage stops them.
  eng::CoHandle mergeHandle = 0;
  eng::CoHandle lockHandle = 0;
  // The level-flow sequences; while one runs, restart and skip are refused.
  eng::CoHandle rebuildHandle = 0;
  eng::CoHandle skipHandle = 0;
  bool restarting = false;  // the pending rebuild, if any, is a restart's
  eng::Ref<eng::Button> skipButton;  // on "SKIP", found when first needed
};
