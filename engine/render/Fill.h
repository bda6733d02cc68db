// Fill.h: how a drawn shape is coloured: one colour, or a linear gradient
// between two colours across the shape's bounds.
#pragma once

#include "render/Mesh.h"

namespace engine {

struct Fill {
  Rgba from;              // the colour, or the gradient's start colour
  Rgba to;                // the gradient's end colour
  bool gradient = false;  // false: every vertex gets `from`
  float angleDegrees = -90.0f;  // start to end, counter-clockwise from +x: 0 left to right, -90 top to bottom

  static Fill solid(Rgba c) { return {c, c, false, 0.0f}; }
  static Fill linear(Rgba start, Rgba end, float angleDegrees) { return {start, end, true, angleDegrees}; }
  static Fill vertical(Rgba top, Rgba bottom) { return linear(top, bottom, -90.0f); }
  static Fill horizontal(Rgba left, Rgba right) { return linear(left, right, 0.0f); }

  // The colour at a local point of a shape with these bounds.
  Rgba colorAt(float x, float y, const RectF& bounds) const;
};

}  // namespace engine
