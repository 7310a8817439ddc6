#pragma once
#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "game/SceneNames.h"

// A test rig that pretends a device's safe area: on a scene object named
// "forDisplayTest" it hands one of its presets to UIArea.
class CustomSafearea : public eng::Component {
 public:
  enum class phone { FOLD = 0, IPADPRO2 = 1, CUSTOM = 2 };

  eng::Rect CustomSafeArea{0, 0, 720, 1280};
  eng::Rect FOLD{0, 0, 1536, 2100};
  eng::Rect IPADPRO2{0, 66, 1024, 1300};
  eng::Rect CUSTOM{0, 70, 720, 1200};
  bool UseCustomSafeArea = false;
  phone PhoneType = phone::CUSTOM;
  // The screen the presets' pixels belong to, when a window shows it at another size;
  // (0, 0): the screen itself.
  eng::Vec2 PresetScreen{0, 0};

  // The name UIArea looks for.
  static constexpr const char* RigName = scene_names::ForDisplayTest;

  void OnEnable() override;
};
