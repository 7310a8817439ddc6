/*
 * Checks and numbers images built from ready pixels or from a per-pixel function.
 */
#include "engine/render/Sprite.h"

#include <stdexcept>

namespace eng {

namespace {
uint64_t g_nextSpriteId = 1;
}

Sprite::Sprite(int width, int height, std::vector<uint32_t> rgba, std::string name)
    : w_(width), h_(height), px_(std::move(rgba)), name_(std::move(name)), id_(g_nextSpriteId++) {
  // Widened to size_t before multiplying, so large sides do not overflow int.
  if (w_ <= 0 || h_ <= 0 || px_.size() != size_t(w_) * size_t(h_))
    throw std::invalid_argument("sprite pixels do not match its size");
}

std::shared_ptr<Sprite> Sprite::Generate(int width, int height, const std::function<uint32_t(int, int)>& pixel,
                                         std::string name) {
  // A negative side counts as 0 here: the buffer stays empty, the loops do not run, and the
  // constructor throws.
  std::vector<uint32_t> px(size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) px[size_t(y) * size_t(width) + size_t(x)] = pixel(x, y);
  return std::make_shared<Sprite>(width, height, std::move(px), std::move(name));
}

}  // namespace eng
