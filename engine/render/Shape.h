#pragma once

namespace eng {

// What a sprite or a UI image draws when it has no image of its own. A circle fills
// its rectangle (an ellipse when the rectangle is not square).
enum class Shape { Rect, RoundedRect, Circle };

}  // namespace eng
