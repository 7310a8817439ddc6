/*
 * Swaps the stage between the table's level and the puzzle of the day. Opening fixes the date,
 * copies its level into record_ and hands the stage that copy; Cleared counts the day, and
 * AfterClear gives the stage back to the table. date_ is the switch for all of it: set while the
 * daily is in play, empty otherwise.
 */
#include "game/panels/Daily.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Resources.h"
#include "game/level/CSVtoData.h"
#include "game/board/GameManager.h"
#include "game/board/StageManager.h"
#include "game/panels/ControlGate.h"
#include "game/player/AttemptLog.h"
#include "game/SceneNames.h"

StageManager* Daily::Stage() const { return Gate.Stage.get(); }
GameManager* Daily::Referee() const { return Gate.Referee.get(); }
bool Daily::TableEndShowing() const {
  const eng::GameObject* panel = TableEnd.get();
  return panel && panel->activeInHierarchy();
}

DailyLevel::Date Daily::Today() {
  return DailyLevel::Date::FromDays(date::floor<date::days>(eng::Clock::Now()).time_since_epoch().count());
}

const LevelData* Daily::Of(const DailyLevel::Date& d) const {
  if (!days_) {
    // Filled before the read, so a missing or broken table leaves an empty list and is not read
    // again at the next ask.
    days_.emplace();
    // A table of days the game cannot use is named once; the daily stays off. A resource
    // folder of a designer's own may hold none.
    if (!eng::Resources::Exists(DaysResource))
      eng::Log::Info(std::string(DaysResource) + ": none in " + eng::Resources::Root() + ", so no daily puzzle");
    else
      try {
        std::vector<LevelData> days = CSVtoData::ReadLevelsInfo(DaysResource);
        const std::string problem = DailyLevel::TableProblem(days);
        if (problem.empty()) *days_ = std::move(days);
        else eng::Log::Error(std::string(DaysResource) + ": " + problem);
      } catch (const std::exception& e) {
        eng::Log::Error(e.what());
      }
  }
  // The made level is kept until another date is asked for; year, month and day are compared as
  // one eight-digit number. A later ask can replace it, so the record in play has to be a copy.
  if (!made_ || !(made_->level.Level == d.year * 10000 + d.month * 100 + d.day)) made_ = DailyLevel::Make(d, *days_);
  return made_ ? &made_->level : nullptr;
}

void Daily::Start() {
  button = GetComponent<eng::Button>();
  values_ = DailyFile::Load();
  if (StreakText) StreakText->gameObject().SetActive(false);
  // Before the stage's own start, so the first stage built is the daily's.
  if (OpenAtStart) {
    const DailyLevel::Date today = Today();
    if (const LevelData* l = Of(today)) {
      date_ = today;
      record_ = *l;
      if (auto* stage = Stage()) stage->PlayRecord(&record_, Title, date_->Text());
    }
  }
}

void Daily::Update() {
  if (auto* b = button.get()) b->interactable(Usable());
}

// The day's level is asked for last, since that may read the table and make the level. While the
// daily is in play it is not needed, so the control can still leave it.
bool Daily::Usable() const {
  auto* gm = Referee();
  auto* stage = Stage();
  return gm && stage && !stage->TableFailed() && Gate.BoardAtRest() && !gm->RebuildPending() &&
         !TableEndShowing() && (InPlay() || Of(Today()));
}

void Daily::Toggle() {
  if (InPlay()) Leave();
  else Open();
}

void Daily::Open() {
  // From the end-of-table panel the stage on screen is the one just cleared: it is not
  // at rest, but nothing on it is left to resolve.
  const bool fromTableEnd = TableEndShowing();
  auto* gm = Referee();
  auto* stage = Stage();
  if (InPlay() || !gm || !stage || stage->TableFailed() || gm->RebuildPending()) return;
  // Usable is false while the end-of-table panel shows, so that way in skips it; the line above
  // holds the conditions needed either way.
  if (!fromTableEnd && !Usable()) return;
  const DailyLevel::Date today = Today();
  const LevelData* l = Of(today);
  if (!l) return;
  if (fromTableEnd) TableEnd->SetActive(false);
  AttemptLog::End("daily");
  date_ = today;
  // The stage is handed this member's address, so the record must stay as it is until PlayRecord
  // is called again.
  record_ = *l;
  stage->PlayRecord(&record_, Title, date_->Text());
  gm->SwitchStage();
}

void Daily::Leave() {
  if (!InPlay() || !Usable()) return;
  // Leaving early takes the same way back as the continue after a clear, but counts nothing.
  AfterClear();
}

void Daily::Cleared() {
  if (!date_) return;
  // The day counted is the one fixed at opening, and the file is written only if Clear returns
  // true.
  if (values_.Clear(date_->Text())) DailyFile::Save(values_);
  if (ClearCaption) ClearCaption->text(Caption);
  if (StreakText) {
    StreakText->text("Streak " + std::to_string(values_.Streak) + (values_.Streak == 1 ? " day" : " days") +
                     "  \xC2\xB7  " + std::to_string(values_.Cleared) + " cleared");
    StreakText->gameObject().SetActive(true);
  }
}

void Daily::AfterClear() {
  // Reset first, so InPlay is already false when the stage is switched below.
  date_.reset();
  if (ClearCaption) ClearCaption->text("Level Complete");
  if (StreakText) StreakText->gameObject().SetActive(false);
  auto* stage = Stage();
  auto* gm = Referee();
  if (!stage || !gm) return;
  stage->PlayRecord(nullptr, "");
  gm->SwitchStage();
  // A level left for the daily right after its clear (from the end-of-table panel) has
  // not started yet.
  stage->ReportLevelStart();
}

eng::Json::Value Daily::DumpValue() {
  const DailyLevel::Date today = Today();
  const DailyLevel::Date shown = date_.value_or(today);
  static const LevelData none{};
  // In play, the stage's own copy is reported; otherwise today's level. With neither, the empty
  // record gives no rows and an empty hand.
  const LevelData* made = date_ ? &record_ : Of(shown);
  const LevelData& l = made ? *made : none;
  eng::Json::Value board = eng::Json::Value::array();
  for (int y = 0; y < l.Row; ++y) {
    eng::Json::Value row = eng::Json::Value::array();
    for (int x = 0; x < l.Col; ++x) {
      const TileType t = l.TileTable[size_t(x)][size_t(y)];
      row.push_back(t == TileType::BLANK ? -1 : static_cast<int>(t));
    }
    board.push_back(row);
  }
  return {{"active", InPlay()},    {"date", shown.Text()},  {"streak", values_.StreakOn(today.Text())},
          {"cleared", values_.Cleared}, {"goal", l.GoalNumber}, {"board", board},
          {"hand", l.CardNum}};
}
