/*
 * Picks the digit colour by contrast ratio; a tie goes to Light.
 */
#include "game/guidance/DigitInk.h"

#include "engine/render/Contrast.h"

eng::Color DigitInk::For(eng::Color card) {
  if (card.a <= 0) return Dark;
  return eng::ContrastRatio(card, Light) >= eng::ContrastRatio(card, Dark) ? Light : Dark;
}
