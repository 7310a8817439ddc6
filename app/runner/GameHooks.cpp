/*
 * Ties the headless runner's hooks to the game's setup functions and to one runtime.
 */
#include "app/runner/GameHooks.h"

#include "engine/ui/UI.h"
#include "game/scenes/GameSetup.h"

namespace runner {

HeadlessRunner::Hooks GameHooks(eng::Runtime& rt) {
  HeadlessRunner::Hooks hooks;
  hooks.extendDump = [](nlohmann::ordered_json& d) { GameSetup::ExtendDump(d); };
  hooks.dragPoints = [](int i, int x, int y) { return GameSetup::DragPoints(i, x, y); };
  // Captures the runtime by reference, so it must outlive the hooks. An inactive object counts as
  // missing, and Press then returns false.
  hooks.controlCenter = [&rt](const std::string& name) -> std::optional<eng::Vec2> {
    eng::GameObject* obj = rt.Find(name);
    if (!obj || !obj->activeInHierarchy()) return std::nullopt;
    return eng::UI::ScreenCenterOf(*obj);
  };
  return hooks;
}

}  // namespace runner
