/*
 * Value type for 2D affine maps: build them with the factories, combine them with * and map points
 * with Apply.
 */
#pragma once
#include <cmath>

#include "engine/core/Types.h"

namespace eng {

// A 2D affine map: p' = (a·x + c·y + tx, b·x + d·y + ty).
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine2D Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine2D Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  static Affine2D Rotate(float degrees) {
    const float r = degrees * 3.14159265358979f / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
  // The right operand acts first: Translate({10, 0}) * Scale({2, 2}) takes (3, 0) to (16, 0),
  // while the reverse order gives (26, 0).
  Affine2D operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.tx + c * o.ty + tx,
            b * o.tx + d * o.ty + ty};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  float Determinant() const { return a * d - b * c; }
  // Only meaningful when Determinant() != 0.
  Affine2D Inverse() const {
    const float det = Determinant();
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // Length of the mapped x axis, so it is never negative; a mirrored map shows in the sign of
  // Determinant() instead.
  float ScaleX() const { return std::sqrt(a * a + b * b); }
  float ScaleY() const { return std::sqrt(c * c + d * d); }
  // Counter-clockwise turn of the x axis, in degrees.
  float RotationDegrees() const { return std::atan2(b, a) * 180.0f / 3.14159265358979f; }
};

}  // namespace eng
