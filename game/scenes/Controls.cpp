/*
 * Lists the on-screen controls in one table and gives each the code that makes it work. A row
 * holds a control's name, place, icons and up to two steps: a build step that adds components and
 * links them to the UI parts, and a wire step that links them to the referee, gate, events or
 * tutorial. Both steps share state through SceneParts. Wire steps look up what build steps added,
 * without a null check, so the build steps of all rows have to come first.
 */
#include "game/scenes/Controls.h"

#include <cstring>

#include "engine/ui/Button.h"
#include "game/board/GameManager.h"
#include "game/guidance/Tutorial.h"
#include "game/panels/ButtonRecommend.h"
#include "game/panels/Daily.h"
#include "game/panels/EventController.h"
#include "game/panels/Hint.h"
#include "game/panels/LevelRestart.h"
#include "game/panels/TableEndPanel.h"
#include "game/panels/Undo.h"
#include "game/player/SoundSwitch.h"
#include "game/player/VIBRATE.h"
#include "game/SceneNames.h"
#include "game/scenes/Art.h"
#include "game/scenes/SceneParts.h"

namespace {

// A tap on the control calls `action` on its component `T`, while that is alive.
template <class T>
void OnTap(eng::Button& button, T* component, void (T::*action)()) {
  // T is deduced from both arguments, so `action` has to be declared in the component's own class,
  // take nothing and return nothing.
  button.onClick().AddListener([c = eng::Ref<T>(component), action] {
    if (c) (c.get()->*action)();
  });
}

// Reuses a button that is already there, so the build and wire steps of one control work on the
// same one: BuildRestart disables the button that WireRestart later gives its tap.
eng::Button& ButtonOf(eng::GameObject& control) {
  auto* b = control.GetComponent<eng::Button>();
  return b ? *b : *control.AddComponent<eng::Button>();
}

void BuildVibrate(eng::GameObject& control, SceneParts& p) { OnTap(ButtonOf(control), p.vibrate, &VIBRATE::SetBibrate); }

void BuildSound(eng::GameObject& control, SceneParts& p) {
  auto* soundSwitch = control.AddComponent<SoundSwitch>();
  soundSwitch->On = p.ui.soundOn;
  OnTap(ButtonOf(control), soundSwitch, &SoundSwitch::Toggle);
}

void BuildDaily(eng::GameObject& control, SceneParts& p) {
  auto* daily = control.AddComponent<Daily>();
  daily->ClearCaption = p.ui.clearCaption;
  daily->StreakText = p.ui.dailyStreak;
  daily->OpenAtStart = p.settings.daily;
  OnTap(ButtonOf(control), daily, &Daily::Toggle);
  // The button at the table's end only opens the daily view, while the control itself toggles it.
  OnTap(*p.ui.tableEndDaily, daily, &Daily::Open);
  p.daily = daily;
}

void WireDaily(eng::GameObject& control, SceneParts& p) {
  auto* daily = control.GetComponent<Daily>();
  daily->Gate = p.Gate();
  daily->TableEnd = &p.ui.tableEnd->gameObject();
}

void BuildRestart(eng::GameObject& control, SceneParts& p) {
  ButtonOf(control).enabled(false);  // usable once the first placement has settled
  control.AddComponent<LevelRestart>();
  auto* recommend = control.AddComponent<ButtonRecommend>();
  recommend->isAutoStart = p.settings.recommendAutoStart;
  recommend->enabled(false);
}

void WireRestart(eng::GameObject& control, SceneParts& p) { OnTap(ButtonOf(control), p.referee, &GameManager::LevelRestart); }

void BuildUndo(eng::GameObject& control, SceneParts&) {
  OnTap(ButtonOf(control), control.AddComponent<Undo>(), &Undo::TakeBack);
}

// Needs both BuildUndo on this control and BuildRestart on the restart control, which adds the
// LevelRestart fetched here.
void WireUndo(eng::GameObject& control, SceneParts& p) {
  auto* undo = control.GetComponent<Undo>();
  undo->Gate = p.Gate();
  undo->Events = p.events;
  undo->Restart = p.ui.restart->GetComponent<LevelRestart>();
}

// Skip has no component of its own and no build step; the tap goes straight to the referee.
void WireSkip(eng::GameObject& control, SceneParts& p) { OnTap(ButtonOf(control), p.referee, &GameManager::LevelSkip); }

void BuildHint(eng::GameObject& control, SceneParts& p) {
  auto* hint = control.AddComponent<Hint>();
  hint->Message = p.ui.hintMessage;
  hint->MessageBox = p.ui.hintBox;
  hint->Outline = Art::TileOutline();
  OnTap(ButtonOf(control), hint, &Hint::ShowHint);
}

void WireHint(eng::GameObject& control, SceneParts& p) {
  auto* hint = control.GetComponent<Hint>();
  hint->Gate = p.Gate();
  hint->Demo = p.tutorial;
}

}  // namespace

// The rows are made on the first call and live until the program ends, so pointers to them stay
// valid. Places lie on a grid of 120 units. The second place of Sound, (72, -196), is the first
// one of Daily, whose second is 120 lower at (72, -316), so the two have to change places together
// or they overlap. Steps can be null: Vibrate and Sound name no wire step, SKIP no build step.
const std::vector<ControlRow>& ControlRow::All() {
  using G = Group;
  using F = Face;
  // The order the controls are made in (and wake, and are listed in the dump).
  static const std::vector<ControlRow> rows{
      {"Vibrate", G::LeftTop, {72, -76}, std::nullopt, Art::PhoneIcon, F::Switch, Art::VibrationWaves, "On",
       BuildVibrate},
      {"Sound", G::LeftTop, {192, -76}, eng::Vec2{72, -196}, Art::SpeakerIcon, F::Switch, Art::SoundWaves, "SoundOn",
       BuildSound},
      {scene_names::Daily, G::LeftTop, {72, -196}, eng::Vec2{72, -316}, Art::DailyIcon, F::Plain, nullptr, nullptr,
       BuildDaily, WireDaily},
      {scene_names::Restart, G::RightTop, {-192, -76}, std::nullopt, Art::RestartIcon, F::DimWhenIdle, nullptr, nullptr,
       BuildRestart, WireRestart},
      {scene_names::Undo, G::RightTop, {-72, -196}, std::nullopt, Art::UndoIcon, F::DimWhenIdle, nullptr, nullptr,
       BuildUndo, WireUndo},
      {scene_names::SKIP, G::RightTop, {-72, -76}, std::nullopt, Art::SkipIcon, F::Plain, nullptr, nullptr, nullptr,
       WireSkip},
      {scene_names::Hint, G::RightTop, {-192, -196}, std::nullopt, Art::HintIcon, F::Plain, nullptr, nullptr, BuildHint,
       WireHint},
  };
  return rows;
}

// Compares the text itself, with case, so any string of equal content finds the row; `name` must
// not be null. An unknown name gives null, which the caller has to check.
const ControlRow* ControlRow::Named(const char* name) {
  for (const ControlRow& row : All())
    if (std::strcmp(row.name, name) == 0) return &row;
  return nullptr;
}
