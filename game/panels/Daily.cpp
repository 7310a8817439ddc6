#include "game/panels/Daily.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Clock.h"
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

const DailyLevel::Made& Daily::Of(const DailyLevel::Date& d) {
  if (!(madeFor_ == d)) {
    // Today's making, if under way, goes on from where it stands.
    if (!making_ || !(making_->date() == d)) making_ = std::make_unique<DailyLevel::Maker>(d);
    making_->Step();
    made_ = making_->Result();
    madeFor_ = d;
    making_.reset();
  }
  return *made_;
}

bool Daily::Ready() const { return made_ && madeFor_ == Today(); }

void Daily::MakeAhead() {
  const DailyLevel::Date today = Today();
  if (madeFor_ == today) return;
  if (!making_ || !(making_->date() == today)) making_ = std::make_unique<DailyLevel::Maker>(today);
  if (!Clock && !clock_) clock_ = slice_clock::ForThisRun(HeadlessTickMs);
  const slice_clock::Clock& clock = Clock ? Clock : clock_;
  const double end = clock() + SliceMs;
  if (!making_->Step([&] { return clock() >= end; })) {
    eng::RT().RequestFrame();  // a still board would otherwise sleep with the making half done
    return;
  }
  made_ = making_->Result();
  madeFor_ = today;
  making_.reset();
}

void Daily::Start() {
  button = GetComponent<eng::Button>();
  values_ = DailyFile::Load();
  if (StreakText) StreakText->gameObject().SetActive(false);
  // Before the stage's own start, so the first stage built is the daily's.
  if (OpenAtStart) {
    date_ = Today();
    record_ = Of(*date_).level;
    if (auto* stage = Stage()) stage->PlayRecord(&record_, Title, date_->Text());
  }
}

void Daily::Update() {
  MakeAhead();
  if (openPending_ && Ready()) {
    openPending_ = false;
    if (CanOpen()) OpenNow();
  }
  if (auto* b = button.get()) b->interactable(Usable());
}

bool Daily::Usable() const {
  auto* gm = Referee();
  auto* stage = Stage();
  return gm && stage && !stage->TableFailed() && Gate.BoardAtRest() && !gm->RebuildPending() &&
         !TableEndShowing();
}

void Daily::Toggle() {
  if (openPending_) openPending_ = false;  // a second tap before it opened takes the first back
  else if (InPlay()) Leave();
  else Open();
}

bool Daily::CanOpen() const {
  // From the end-of-table panel the stage on screen is the one just cleared: it is not
  // at rest, but nothing on it is left to resolve.
  auto* gm = Referee();
  auto* stage = Stage();
  if (InPlay() || !gm || !stage || stage->TableFailed() || gm->RebuildPending()) return false;
  return TableEndShowing() || Usable();
}

void Daily::Open() {
  if (!CanOpen()) return;
  if (!Ready()) {
    openPending_ = true;  // opens in the frame its making ends
    return;
  }
  OpenNow();
}

void Daily::OpenNow() {
  if (TableEndShowing()) TableEnd->SetActive(false);
  AttemptLog::End("daily");
  date_ = Today();
  record_ = Of(*date_).level;
  Stage()->PlayRecord(&record_, Title, date_->Text());
  Referee()->SwitchStage();
}

void Daily::Leave() {
  if (!InPlay() || !Usable()) return;
  AfterClear();
}

void Daily::Cleared() {
  if (!date_) return;
  if (values_.Clear(date_->Text())) DailyFile::Save(values_);
  if (ClearCaption) ClearCaption->text(Caption);
  if (StreakText) {
    StreakText->text("Streak " + std::to_string(values_.Streak) + (values_.Streak == 1 ? " day" : " days") +
                     "  \xC2\xB7  " + std::to_string(values_.Cleared) + " cleared");
    StreakText->gameObject().SetActive(true);
  }
}

void Daily::AfterClear() {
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
  // The dump never makes a puzzle itself: today's shows once its making is done.
  const LevelData* l = date_ ? &record_ : Ready() ? &made_->level : nullptr;
  eng::Json::Value goal = nullptr, board = nullptr, hand = nullptr;
  if (l) {
    board = eng::Json::Value::array();
    for (int y = 0; y < l->Row; ++y) {
      eng::Json::Value row = eng::Json::Value::array();
      for (int x = 0; x < l->Col; ++x) {
        const TileType t = l->TileTable[size_t(x)][size_t(y)];
        row.push_back(t == TileType::BLANK ? -1 : static_cast<int>(t));
      }
      board.push_back(row);
    }
    goal = l->GoalNumber;
    hand = l->CardNum;
  }
  return {{"active", InPlay()},    {"date", shown.Text()},  {"streak", values_.StreakOn(today.Text())},
          {"cleared", values_.Cleared}, {"goal", goal}, {"board", board},
          {"hand", hand}, {"ready", Ready()}};
}
