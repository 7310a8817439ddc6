#pragma once

namespace eng {

class Runtime;

// Draws a frame of the runtime's cameras, sprites, texts and UI. The runtime calls
// Render once a frame when rendering is wanted; the window build and the headless
// surface are two implementations of the same SDL path.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Render(Runtime& rt) = 0;
};

}  // namespace eng
