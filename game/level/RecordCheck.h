#pragma once
#include <cstddef>
#include <string>

#include "game/level/LevelData.h"

// Whether a level record can be played at all: the stage refuses to build one that
// cannot (MapInfo::RecordError), and the level tool counts it as a problem.
class RecordCheck {
 public:
  // The longest deck a record may hold. No board takes more: a 5 by 5 board holds 25
  // cards and the hand lays out in two rows across the screen; a longer deck is a slip
  // of the designer (a million cards would stall the physics step for minutes).
  static constexpr size_t MaxDeck = 64;

  // What makes a record unplayable, or empty: Row or Col outside 1..5 (the board has no
  // cells there), a deck longer than MaxDeck, or a deck card so high that merges could
  // take it past the 32-bit range. Cards of 0 and below, numbers of 8 and above and an
  // empty deck are playable.
  static std::string Problem(const LevelData& record);
};
