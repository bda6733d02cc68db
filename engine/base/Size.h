// Size.h: width and height in design units; Rect: an axis-aligned box.
#pragma once

#include "base/Vec2.h"

namespace engine {

struct Size {
  float width = 0.0f;
  float height = 0.0f;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }

  static const Size ZERO;
};

inline constexpr Size Size::ZERO{0.0f, 0.0f};

struct Rect {
  Vec2 origin;  // bottom-left
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}

  // Edges count as inside, so a touch on the border of a button hits it.
  constexpr bool containsPoint(const Vec2& p) const {
    return p.x >= origin.x && p.x <= origin.x + size.width && p.y >= origin.y &&
           p.y <= origin.y + size.height;
  }
};

}  // namespace engine
