#pragma once
#include <string>

// The game's sounds: made at start, played by what happens on the board and the
// controls, silent while the player's Sound switch is off.
class GameSound {
 public:
  enum class Cue { PickUp, Place, Merge, Chain, Clear, Tap };
  // Numbers above this share its pitch.
  static constexpr int HighestMergePitch = 12;

  // Makes every sound once; later calls do nothing.
  static void Prepare();
  // `number`: the number a merge reached (Merge only).
  static void Play(Cue cue, int number = 0);
  // The name a cue is played and recorded under: "pickup", "place", "merge 3", ...
  static std::string Name(Cue cue, int number = 0);

  static bool Enabled();
  static void Enabled(bool on);
};
