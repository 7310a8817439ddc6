#include "game/scenes/Controls.h"

#include <cstring>

#include "game/SceneNames.h"
#include "game/scenes/Art.h"

const std::vector<ControlRow>& ControlRow::All() {
  using G = Group;
  using F = Face;
  // The order the controls are made in (and wake, and are listed in the dump).
  static const std::vector<ControlRow> rows{
      {"Vibrate", G::LeftTop, {72, -76}, std::nullopt, Art::PhoneIcon, F::Switch, Art::VibrationWaves, "On"},
      {"Sound", G::LeftTop, {192, -76}, eng::Vec2{72, -196}, Art::SpeakerIcon, F::Switch, Art::SoundWaves, "SoundOn"},
      {scene_names::Daily, G::LeftTop, {72, -196}, eng::Vec2{72, -316}, Art::DailyIcon},
      {scene_names::Restart, G::RightTop, {-192, -76}, std::nullopt, Art::RestartIcon, F::DimWhenIdle},
      {scene_names::Undo, G::RightTop, {-72, -196}, std::nullopt, Art::UndoIcon, F::DimWhenIdle},
      {scene_names::SKIP, G::RightTop, {-72, -76}, std::nullopt, Art::SkipIcon},
      {scene_names::Hint, G::RightTop, {-192, -196}, std::nullopt, Art::HintIcon},
  };
  return rows;
}

const ControlRow* ControlRow::Named(const char* name) {
  for (const ControlRow& row : All())
    if (std::strcmp(row.name, name) == 0) return &row;
  return nullptr;
}
