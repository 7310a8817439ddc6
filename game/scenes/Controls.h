#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Types.h"
#include "engine/render/Sprite.h"

struct SceneParts;

// The game scene's controls, one row each. The scene builds every control from its row
// (its face in its corner group, upright and sideways), gives each the tap sound, fades
// those that say so while their button takes no taps, and the dump lists their boxes in
// this order. A control's behaviour is its own component, which its row adds and wires.
struct ControlRow {
  enum class Group { LeftTop, RightTop };
  // How the face shows the control's state: not at all, faded while its button takes no
  // taps, or a switch's slash over the icon while its on indicator is hidden.
  enum class Face { Plain, DimWhenIdle, Switch };

  const char* name;  // its scene object's
  Group group;
  eng::Vec2 upright;                  // the centre, from the group's top corner, base pixels
  std::optional<eng::Vec2> sideways;  // where it moves to in its group on a screen held sideways
  std::shared_ptr<const eng::Sprite> (*icon)();
  Face face = Face::Plain;
  std::shared_ptr<const eng::Sprite> (*onIcon)() = nullptr;  // a switch's on indicator
  const char* onName = nullptr;                              // and its scene object's name
  // Adds the control's own component and binds the taps that stay within it, when the
  // controls are made (before the referee and the stage).
  void (*build)(eng::GameObject& control, SceneParts& parts) = nullptr;
  // Hands it its collaborators, and binds the taps that reach them, once every part is made.
  void (*wire)(eng::GameObject& control, SceneParts& parts) = nullptr;

  static const std::vector<ControlRow>& All();
  static const ControlRow* Named(const char* name);
};
