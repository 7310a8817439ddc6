#pragma once
#include "engine/core/Types.h"

// The colour of the number printed on a card: white or a dark ink, whichever stands out
// more from the card's colour, so the digit reads on every palette entry. A see-through
// card (8 and up) shows the light board behind it and takes the dark ink.
class DigitInk {
 public:
  static constexpr eng::Color Light{1, 1, 1, 1};
  static constexpr eng::Color Dark{0.18f, 0.16f, 0.2f, 1};

  static eng::Color For(eng::Color card);
};
