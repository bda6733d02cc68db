// Affine2D.h: a 2-D affine transform (x' = a·x + c·y + tx, y' = b·x + d·y + ty).
// Maps a node's local coordinates to its parent's, or design coordinates to pixels.
#pragma once

namespace engine {

struct Point2 {
  float x = 0.0f;
  float y = 0.0f;
};

class Affine2D {
 public:
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

  static Affine2D identity() { return {}; }
  static Affine2D translation(float x, float y);
  static Affine2D scaling(float sx, float sy);
  static Affine2D rotation(float degreesClockwise);  // clockwise in a y-up frame, like node rotation

  Point2 apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  Point2 apply(Point2 p) const { return apply(p.x, p.y); }

  // this ∘ inner: inner is applied first.
  Affine2D operator*(const Affine2D& inner) const;
};

}  // namespace engine
