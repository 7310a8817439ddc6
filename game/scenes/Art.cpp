#include "game/scenes/Art.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Types.h"

namespace {

using Shade = std::function<eng::Color(float, float)>;  // unit square, v from the top

// 4 x 4 samples a pixel, alpha-weighted, so edges are smooth at any size.
std::shared_ptr<const eng::Sprite> Paint(int size, const char* name, const Shade& shade) {
  return eng::Sprite::Generate(
      size, size,
      [&](int px, int py) {
        float r = 0, g = 0, b = 0, a = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) {
            const eng::Color c = shade((float(px) + (float(sx) + 0.5f) / 4) / float(size),
                                       (float(py) + (float(sy) + 0.5f) / 4) / float(size));
            r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
          }
        if (a <= 0) return 0u;
        auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        return byte(r / a) << 24 | byte(g / a) << 16 | byte(b / a) << 8 | byte(a / 16);
      },
      name);
}

// std::hypot guards against overflow that these unit-square distances never meet, at
// several times the cost of a square root; every icon is painted at each start.
float Length(float x, float y) { return std::sqrt(x * x + y * y); }

float Capsule(float u, float v, float ax, float ay, float bx, float by, float r) {
  const float pax = u - ax, pay = v - ay, bax = bx - ax, bay = by - ay;
  const float h = std::clamp((pax * bax + pay * bay) / (bax * bax + bay * bay), 0.0f, 1.0f);
  return Length(pax - bax * h, pay - bay * h) - r;
}

float RoundBox(float u, float v, float cx, float cy, float hw, float hh, float r) {
  const float qx = std::abs(u - cx) - hw + r, qy = std::abs(v - cy) - hh + r;
  return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

bool InTriangle(float u, float v, eng::Vec2 a, eng::Vec2 b, eng::Vec2 c) {
  auto side = [u, v](eng::Vec2 p, eng::Vec2 q) { return (q.x - p.x) * (v - p.y) - (q.y - p.y) * (u - p.x); };
  const float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
  return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

constexpr eng::Color kWhite{1, 1, 1, 1};
constexpr eng::Color kNone{1, 1, 1, 0};
constexpr eng::Color kInk{0.24f, 0.22f, 0.26f, 1};

// Distance to the hand's outline; `press` bends the finger down and lowers the palm.
float HandShape(float u, float v, bool press) {
  const float drop = press ? 0.05f : 0.0f;
  const float finger = Capsule(u, v, 0.5f, press ? 0.55f : 0.5f, 0.5f, 0.72f + drop, 0.055f);
  const float palm = RoundBox(u, v, 0.56f, 0.82f + drop, 0.13f, 0.12f, 0.07f);
  const float thumb = Capsule(u, v, 0.43f, 0.8f + drop, 0.36f, 0.72f + drop, 0.045f);
  float d = std::min({finger, palm, thumb});
  for (int k = 0; k < 3; ++k) {  // folded fingers
    const float x = 0.6f + 0.055f * float(k);
    d = std::min(d, Capsule(u, v, x, 0.7f + drop, x, 0.78f + drop, 0.04f));
  }
  return d;
}

eng::Color HandPixel(float u, float v, bool press) {
  // Outside the box that holds the hand, its outline and the press ring nothing is drawn;
  // skipping the shape there saves most of the painting at start.
  if (u < 0.28f || u > 0.8f || v < 0.36f) return kNone;
  const float d = HandShape(u, v, press);
  if (d < -0.018f) return kWhite;
  if (d < 0.0f) return kInk;
  if (press) {  // a ring where the fingertip presses
    const float ring = std::abs(Length(u - 0.5f, v - 0.55f) - 0.14f);
    if (ring < 0.018f) return {1, 1, 1, 0.9f};
  }
  return kNone;
}

}  // namespace

std::shared_ptr<const eng::Sprite> Art::HandDrop() {
  static auto s = Paint(256, "hand drop", [](float u, float v) { return HandPixel(u, v, false); });
  return s;
}

std::shared_ptr<const eng::Sprite> Art::HandPress() {
  static auto s = Paint(256, "hand press", [](float u, float v) { return HandPixel(u, v, true); });
  return s;
}

std::shared_ptr<const eng::Sprite> Art::RestartIcon() {
  static auto s = Paint(192, "restart", [](float u, float v) {
    const float dx = u - 0.5f, dy = v - 0.5f;
    const float r = Length(dx, dy);
    float angle = std::atan2(-dy, dx) * 180.0f / 3.14159265f;  // counter-clockwise from +x
    if (angle < 0) angle += 360;
    const bool ring = r > 0.22f && r < 0.32f && (angle < 40 || angle > 95);
    // Arrowhead at the ring's open end near the top, pointing clockwise.
    const bool head = InTriangle(u, v, {0.39f, 0.09f}, {0.39f, 0.35f}, {0.58f, 0.22f});
    return ring || head ? kWhite : kNone;
  });
  return s;
}

std::shared_ptr<const eng::Sprite> Art::SkipIcon() {
  static auto s = Paint(192, "skip", [](float u, float v) {
    const bool a = InTriangle(u, v, {0.2f, 0.28f}, {0.2f, 0.72f}, {0.47f, 0.5f});
    const bool b = InTriangle(u, v, {0.45f, 0.28f}, {0.45f, 0.72f}, {0.72f, 0.5f});
    const bool bar = u > 0.73f && u < 0.81f && v > 0.28f && v < 0.72f;
    return a || b || bar ? kWhite : kNone;
  });
  return s;
}

std::shared_ptr<const eng::Sprite> Art::PhoneIcon() {
  static auto s = Paint(192, "phone", [](float u, float v) {
    const float outer = RoundBox(u, v, 0.5f, 0.5f, 0.15f, 0.25f, 0.05f);
    const float inner = RoundBox(u, v, 0.5f, 0.49f, 0.1f, 0.18f, 0.02f);
    const bool button = Length(u - 0.5f, v - 0.71f) < 0.025f;
    return (outer < 0 && inner > 0 && !button) ? kWhite : kNone;
  });
  return s;
}

std::shared_ptr<const eng::Sprite> Art::VibrationWaves() {
  static auto s = Paint(192, "waves", [](float u, float v) {
    for (float side : {-1.0f, 1.0f})
      for (float k : {0.0f, 1.0f}) {
        const float x = 0.5f + side * (0.22f + 0.07f * k);
        if (std::abs(u - x) < 0.022f && std::abs(v - 0.5f) < 0.12f - 0.04f * k) return kWhite;
      }
    return kNone;
  });
  return s;
}

std::shared_ptr<const eng::Sprite> Art::SpeakerIcon() {
  static auto s = Paint(192, "speaker", [](float u, float v) {
    const bool box = u > 0.24f && u < 0.36f && v > 0.4f && v < 0.6f;
    const bool cone = InTriangle(u, v, {0.3f, 0.5f}, {0.52f, 0.24f}, {0.52f, 0.76f});
    return box || cone ? kWhite : kNone;
  });
  return s;
}

std::shared_ptr<const eng::Sprite> Art::SoundWaves() {
  static auto s = Paint(192, "sound waves", [](float u, float v) {
    const float dx = u - 0.5f, dy = v - 0.5f;
    const float r = Length(dx, dy);
    if (dx <= 0 || std::abs(dy) > dx * 1.1f) return kNone;  // arcs on the right only
    for (float k : {0.13f, 0.22f})
      if (std::abs(r - k) < 0.022f) return kWhite;
    return kNone;
  });
  return s;
}

std::shared_ptr<const eng::Sprite> Art::HintIcon() {
  static auto s = Paint(192, "hint", [](float u, float v) {
    const bool bulb = Length(u - 0.5f, v - 0.42f) < 0.17f;
    const bool neck = u > 0.42f && u < 0.58f && v > 0.52f && v < 0.66f;
    const bool base = u > 0.44f && u < 0.56f && v > 0.68f && v < 0.74f;
    // A dark filament line so the bulb reads as one at a glance.
    const bool filament = std::abs(u - 0.5f) < 0.018f && v > 0.4f && v < 0.6f;
    return (bulb || neck || base) && !filament ? kWhite : kNone;
  });
  return s;
}

std::shared_ptr<const eng::Sprite> Art::UndoIcon() {
  static auto s = Paint(192, "undo", [](float u, float v) {
    const float dx = u - 0.52f, dy = v - 0.56f;
    const float r = Length(dx, dy);
    float angle = std::atan2(-dy, dx) * 180.0f / 3.14159265f;  // counter-clockwise from +x
    if (angle < 0) angle += 360;
    // An arc over the top from the lower right to the left, its head pointing down there.
    const bool arc = r > 0.17f && r < 0.26f && (angle < 180 || angle > 320);
    const bool head = InTriangle(u, v, {0.13f, 0.52f}, {0.39f, 0.52f}, {0.26f, 0.72f});
    return arc || head ? kWhite : kNone;
  });
  return s;
}

std::shared_ptr<const eng::Sprite> Art::DailyIcon() {
  static auto s = Paint(192, "daily", [](float u, float v) {
    // A page with a bound top and its rings, and one day marked on it.
    const bool page = u > 0.25f && u < 0.75f && v > 0.3f && v < 0.76f;
    const bool inside = u > 0.3f && u < 0.7f && v > 0.42f && v < 0.71f;
    const bool ring = (std::abs(u - 0.37f) < 0.03f || std::abs(u - 0.63f) < 0.03f) && v > 0.22f && v < 0.34f;
    const bool day = u > 0.52f && u < 0.64f && v > 0.55f && v < 0.66f;
    return (page && !inside) || ring || day ? kWhite : kNone;
  });
  return s;
}

std::shared_ptr<const eng::Sprite> Art::OffSlash(eng::Color edge) {
  return Paint(192, "off slash", [edge](float u, float v) {
    const float d = Capsule(u, v, 0.24f, 0.22f, 0.76f, 0.78f, 0.0f);
    if (d < 0.035f) return kWhite;
    if (d < 0.075f) return edge;
    return kNone;
  });
}

std::shared_ptr<const eng::Sprite> Art::TileOutline() {
  static auto s = Paint(224, "tile outline", [](float u, float v) {
    // The image spans 1.12 tile widths: the ring covers the tile's outer edge and the
    // gap around it, and stops short of the next tile.
    const float outer = RoundBox(u, v, 0.5f, 0.5f, 0.5f, 0.5f, 0.17f);
    const float inner = RoundBox(u, v, 0.5f, 0.5f, 0.39f, 0.39f, 0.12f);
    return outer < 0 && inner > 0 ? kInk : kNone;
  });
  return s;
}
