#pragma once
#include "engine/core/Component.h"
#include "engine/core/Types.h"

// Keeps a centred UI box (a prompt, a panel's texts) whole inside the screen's safe area:
// it sits at the safe area's centre and shrinks, never grows, until it fits with `Inset`
// base pixels to spare on every side. The canvas maps base pixels by the screen's height,
// so on a narrow phone a box wider than the visible width would run off both sides.
// Sits on the box's own object, whose parent fills the canvas.
class SafeAreaFit : public eng::Component {
 public:
  static constexpr float DefaultBaseHeight = 1280;  // without a canvas above it
  float Inset = 24;                          // base pixels kept free on each side

  void OnEnable() override { Fit(); }
  void Update() override;
  // Lays the box out for the screen and safe area now.
  void Fit();

 private:
  eng::Rect SafeRect() const;
  float BaseHeight() const;  // the reference height of the canvas it is drawn on
  int lastWidth_ = 0, lastHeight_ = 0;
  eng::Rect lastSafe_{};
  float lastBase_ = 0;
};
