#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/platform/Json.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIText.h"
#include "game/board/OutsideLevel.h"
#include "game/level/LevelData.h"
#include "game/panels/ControlGate.h"
#include "game/panels/SliceClock.h"
#include "game/player/DailyFile.h"
#include "game/rules/DailyLevel.h"

class GameManager;
class StageManager;

// The daily puzzle, opened by its control (a second tap goes back to the table's level)
// or from the end-of-table panel. Its date is fixed when it opens, so a puzzle opened
// before midnight and cleared after it is the earlier day's. It plays by the same rules,
// hint and undo, and leaves the player record alone: no level event, no save of the
// record; its clear counts in its own file (DailyFile) and shows the streak on the clear
// panel, and the continue goes back to the table's level.
// Today's puzzle is made ahead of the tap, a slice a frame from the game's start (and
// again once a new day begins), so opening it never waits on its making; a tap that
// comes before it is made opens it as soon as it is.
class Daily : public eng::Component, public OutsideLevel {
 public:
  static constexpr const char* Title = "Daily puzzle";
  static constexpr const char* Caption = "Daily Puzzle Complete";
  // A frame's slice of the making, at most, past the candidate under way
  // (bench/README.md).
  static constexpr double SliceMs = 4;
  // Headless, the slice clock moves on this much at each reading (one a candidate):
  // about what a desktop core takes for one.
  static constexpr double HeadlessTickMs = 1;

  // The clock the making's slices read, in milliseconds; unset: the run's own (slice_clock).
  slice_clock::Clock Clock;

  eng::Ref<eng::UIText> ClearCaption;  // the clear panel's caption, "Level Complete" otherwise
  eng::Ref<eng::UIText> StreakText;    // under it, shown on the daily's clear only
  bool OpenAtStart = false;            // --daily: the first stage is the daily's
  // Handed over when the scene is built: the referee and the stage (and when they are at
  // rest), and the end-of-table panel it can be opened from.
  ControlGate Gate;
  eng::Ref<eng::GameObject> TableEnd;

  void Start() override;
  void Update() override;

  // Bound to the control: opens today's puzzle, or leaves the one in play.
  void Toggle();
  // Both refused while a move resolves, a stage is being rebuilt, a panel shows or the
  // level table failed.
  void Open();
  void Leave();
  bool InPlay() const override { return date_.has_value(); }
  std::string DateText() const { return date_ ? date_->Text() : std::string(); }  // of the one in play
  bool Usable() const;
  // The referee's clear of the daily's stage: counts it and fills in the panel's texts.
  void Cleared() override;
  // The continue after the daily's clear: back to the table's level.
  void AfterClear() override;

  // Today's puzzle is made: a tap opens it at once.
  bool Ready() const;
  // {"active", "date" (the one in play, else today's), "streak", "cleared", "goal",
  //  "board" (rows from the top: number, 0 free, -1 a hole), "hand", "ready"}; goal,
  // board and hand are null while today's puzzle is being made and none is in play.
  eng::Json::Value DumpValue();

 private:
  static DailyLevel::Date Today();
  const DailyLevel::Made& Of(const DailyLevel::Date& d);  // made once a date, at once if need be
  void MakeAhead();  // a slice of today's making
  bool CanOpen() const;
  void OpenNow();
  void Rebuild();
  StageManager* Stage() const;
  GameManager* Referee() const;
  bool TableEndShowing() const;

  eng::Ref<eng::Button> button;
  std::optional<DailyLevel::Date> date_;  // while the daily is in play
  std::optional<DailyLevel::Made> made_;
  std::optional<DailyLevel::Date> madeFor_;
  std::unique_ptr<DailyLevel::Maker> making_;  // today's, while it is made
  slice_clock::Clock clock_;
  LevelData record_;  // the stage's record while the daily is in play
  DailyFile::Values values_;
  bool openPending_ = false;
};
