#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// An image made by our own code: straight (not premultiplied) RGBA, 8 bits a channel,
// rows from the top. Renderers upload it once and keep the texture while it lives.
class Sprite {
 public:
  Sprite(int width, int height, std::vector<uint32_t> rgba, std::string name = {});

  // Builds an image by asking `pixel(x, y)` for each pixel (x, y from the top left;
  // returns 0xRRGGBBAA).
  static std::shared_ptr<Sprite> Generate(int width, int height, const std::function<uint32_t(int, int)>& pixel,
                                          std::string name = {});

  int width() const { return w_; }
  int height() const { return h_; }
  const std::string& name() const { return name_; }
  // 0xRRGGBBAA per pixel.
  const std::vector<uint32_t>& pixels() const { return px_; }
  // Unique per image, so caches can key on it without holding the image.
  uint64_t id() const { return id_; }

 private:
  int w_, h_;
  std::vector<uint32_t> px_;
  std::string name_;
  uint64_t id_;
};

}  // namespace eng
