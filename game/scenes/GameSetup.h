#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/core/Types.h"
#include "game/rules/BoardState.h"
#include "game/screen/CustomSafearea.h"

// What the hosts (window, headless runner) need from the game: its scenes, the
// game's part of the headless dump, and where a drag of a hand card goes.
class GameSetup {
 public:
  struct Settings {
    bool fps = false;
    std::optional<CustomSafearea::phone> displayTest;  // the "forDisplayTest" preview rig
    eng::Vec2 displayTestScreen{0, 0};  // the screen its presets' pixels belong to; (0, 0): the screen itself
    int startLevel = 0;  // open this level, not the saved one (0: the saved one)
    bool daily = false;  // open today's daily puzzle
    // False for a tool that only draws: no version query, no analytics, attribution or
    // social SDK.
    bool outsideServices = true;
  };
  static void RegisterScenes(eng::Runtime& rt, const Settings& settings);
  static int FirstScene() { return 0; }  // the boot scene; it loads the game scene (1)
  // Adds the game's keys to the dump (after "scene", before "log").
  static void ExtendDump(nlohmann::ordered_json& dump);
  // Screen points for the runner's drag of hand card `handIndex` onto board cell
  // (x, y): where the pointer goes down, and where it must be for the card's centre
  // to land on the cell. Empty when there is no such card or cell.
  static std::optional<std::pair<eng::Vec2, eng::Vec2>> DragPoints(int handIndex, int x, int y);

  // The state of play as a tool sees it (the autoplayer, the dump).
  struct View {
    int level = 0;
    BoardState board;             // the stage as the rules see it, hand included
    bool cardMoving = false;      // the referee's input lock
    bool clearPanelActive = false;
    bool clearPanelCanInput = false;
    bool tableEndActive = false;  // the end-of-table panel holds the wrap back
    bool tableEndCanInput = false;
  };
  // Empty while no stage is built (boot, rebuilding, an unreadable level table).
  static std::optional<View> CurrentView();
  // Where a tap leads on from the clear panel.
  static eng::Vec2 ContinuePoint();
};
