#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/platform/Json.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIText.h"
#include "game/board/OutsideLevel.h"
#include "game/level/LevelData.h"
#include "game/panels/ControlGate.h"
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
class Daily : public eng::Component, public OutsideLevel {
 public:
  static constexpr const char* Title = "Daily puzzle";
  static constexpr const char* Caption = "Daily Puzzle Complete";
  static constexpr const char* DaysResource = "Daily";  // the days made ahead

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

  // {"active", "date" (the one in play, else today's), "streak", "cleared", "goal",
  //  "board" (rows from the top: number, 0 free, -1 a hole), "hand"}
  eng::Json::Value DumpValue();

 private:
  static DailyLevel::Date Today();
  // The date's level from the days made ahead; none when they cannot be read.
  const LevelData* Of(const DailyLevel::Date& d) const;
  void Rebuild();
  StageManager* Stage() const;
  GameManager* Referee() const;
  bool TableEndShowing() const;

  eng::Ref<eng::Button> button;
  std::optional<DailyLevel::Date> date_;  // while the daily is in play
  mutable std::optional<std::vector<LevelData>> days_;  // read at the first ask
  mutable std::optional<DailyLevel::Made> made_;
  LevelData record_;  // the stage's record while the daily is in play
  DailyFile::Values values_;
  bool openPending_ = false;
};
