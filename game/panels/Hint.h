#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/platform/Json.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/panels/ControlGate.h"
#include "game/rules/ClearingMove.h"
#include "game/panels/SliceClock.h"
#include "game/rules/Solver.h"

class Tile;
class Tutorial;

// The Hint control, beside Restart. A tap asks the solver for the next move of a line
// that clears the board as it stands, and shows it until the next touch: the hand card
// glows and its tile blinks in the card's colour, as the first levels' demonstration
// does, inside a dark outline that tells the tile by its shape too. With no clearing line
// left, one line of text says so and points at Restart. Unusable while a move resolves,
// while the clear panel shows and during the boot fade.
// The search runs a slice a frame, so a hard board never freezes the game: meanwhile the
// control's icon breathes ("thinking"), and the next touch cancels it. A board it cannot
// settle in time says so in the same line.
class Hint : public eng::Component {
 public:
  static constexpr const char* NoClearText = "No way to clear from here. Restart \u2197";
  static constexpr const char* GaveUpText = "This board is too deep for a hint";
  // A frame's slice of the search, at most (it reads its clock every few dozen states):
  // with the game's own frame it stays under 16.7 ms (bench/README.md).
  static constexpr double SliceMs = 6;
  // The longest a player waits for an answer, in game time (real time in a window), at
  // any frame rate.
  static constexpr double ThinkSeconds = 8;
  // The search's memory grows with its states: at this limit about 90 MB at its peak,
  // which a phone's browser can give. A board that needs more gets no hint rather than a
  // guess; a desktop core gets there in about 6 s of thinking.
  static constexpr size_t StateLimit = 500'000;
  // Headless, the slice clock moves on this much at each reading: about 1,000 states a
  // frame, what a desktop core searches in one slice.
  static constexpr double HeadlessTickMs = SliceMs / 32;

  // The clock the slices read, in milliseconds; unset: the run's own (slice_clock).
  slice_clock::Clock Clock;

  // One frame's slice of `search`, ended by `clock`: what the control does each frame.
  static ClearingMoveSearch::Status Slice(ClearingMoveSearch& search, const slice_clock::Clock& clock);
  // A frame of a search begun at game time `since`: its slice, and past `ThinkSeconds`
  // its end unanswered. Hint and the restart verdict think alike.
  static ClearingMoveSearch::Status SliceWithin(ClearingMoveSearch& search, const slice_clock::Clock& clock,
                                                double since);

  eng::Ref<eng::UIText> Message;         // set by the scene
  eng::Ref<eng::GameObject> MessageBox;  // set by the scene: what shows and hides with the line
  // Set by the scene: the ring drawn round the hinted tile, so the tile is told by its
  // shape and not by the blink's colour alone. Drawn `OutlineSide` world units across.
  std::shared_ptr<const eng::Sprite> Outline;
  static constexpr float OutlineSide = 1.12f;
  // Handed over when the scene is built: when the board is at rest (its stage the one
  // hinted), and the first levels' demonstration.
  ControlGate Gate;
  eng::Ref<::Tutorial> Demo;

  void Start() override;
  void Update() override;

  // Bound to the control.
  void ShowHint();
  void HideHint();
  bool Usable() const;

  // The move shown, if any; the line (no way to clear, or too deep) shows when `NoClearShown()`.
  const std::optional<Solver::Move>& Shown() const { return shown; }
  bool NoClearShown() const;
  bool Thinking() const { return search != nullptr; }
  // {"usable": bool, "move": {"hand", "number", "cell": [x, y]} or null, "message": text or "",
  //  "thinking": bool}
  eng::Json::Value DumpValue() const;

 private:
  eng::Ref<eng::Button> button;
  std::optional<Solver::Move> shown;
  eng::Ref<Tile> tile;
  bool tutorialBlinked = false;  // the demonstration was blinking the hinted tile
  eng::Ref<eng::GameObject> glow;
  eng::Ref<eng::GameObject> ring;
  long shownFrame = -1;
  std::unique_ptr<ClearingMoveSearch> search;  // while thinking
  double thinkingSince = 0;
  slice_clock::Clock clock;  // the slices' clock while thinking
  eng::Color iconRest{1, 1, 1, 1};

  eng::UIImage* Icon() const;
  void Think();
  void Present(const Solver::Move& move);
  void StopThinking();
};
