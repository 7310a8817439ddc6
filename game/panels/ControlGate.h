#pragma once

// When the board controls (Hint, Undo) may act: a stage is built and at rest (no move
// resolving, its input lock off), no clear panel and no boot fade over it.
class ControlGate {
 public:
  static bool BoardAtRest();
  static bool Booting();
  static bool ClearPanelShowing();
};
