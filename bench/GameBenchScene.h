#pragma once
// The game scene as a player sees it mid-level, for the frame benchmarks: a 5 × 5 board,
// 8 cards in the hand, one of them held over the board by a finger that keeps moving.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "tests/engine/platform/TempDir.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {
class SdlRenderer;
}
class StageManager;

class GameBenchScene {
 public:
  static constexpr int kWidth = 1080, kHeight = 1920;
  static constexpr double kDt = 1.0 / 60;

  // Off-screen at kWidth x kHeight; `window`: in a window of its own size instead (the
  // page's canvas, in device pixels), to time what a screen shows.
  explicit GameBenchScene(bool window = false);

  // One frame: the finger moves a little (so the held card moves and targets), then the
  // runtime steps, rendering or not.
  void Frame(bool render);

  eng::Runtime& runtime() { return rt_; }
  eng::SdlRenderer& renderer() { return *renderer_; }
  StageManager& stage() { return *stage_; }

 private:
  eng::Platform platform_;  // first made, last gone
  TempDir data_, resources_;
  eng::Runtime rt_;
  eng::SdlRenderer* renderer_ = nullptr;
  StageManager* stage_ = nullptr;
  float fingerX_ = 0, fingerY_ = 0;
  bool flip_ = false;
};

// The same frame written directly against SDL: clear, then every rectangle and label
// the game frame draws, at the same screen rectangles and colours, labels rasterised
// once. Rounded shapes are drawn as plain rectangles unless `roundedAsTextures`, where
// each distinct shape is pre-rendered once and copied (what a hand-written game with the
// same art would do).
class BareFrame {
 public:
  // Draws on its own software renderer, or into `target` (a window's renderer; then
  // each Draw also presents).
  BareFrame(GameBenchScene& scene, bool roundedAsTextures, SDL_Renderer* target = nullptr);
  ~BareFrame();
  void Draw();
  void Save(const std::string& path) const;
  int rects() const { return int(rects_.size()); }
  int labels() const { return int(labels_.size()); }

 private:
  struct Rect {
    int x, y, w, h;
    unsigned char r, g, b, a;
    SDL_Texture* texture;  // rounded shape when pre-rendered
  };
  struct Label {
    SDL_Texture* texture;
    int x, y, w, h;
  };
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* r_ = nullptr;
  bool ownRenderer_ = true;
  unsigned char clear_[3] = {0, 0, 0};
  std::vector<Rect> rects_;
  std::vector<Label> labels_;
  std::vector<SDL_Texture*> owned_;
};
