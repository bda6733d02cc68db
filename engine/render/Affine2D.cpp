// Affine2D.cpp: construction and composition of 2-D affine transforms.
#include "render/Affine2D.h"

#include <cmath>
#include <numbers>

namespace engine {

// Builds 2-D affine transforms and composes them; each factory starts from the identity and sets
// only the fields that differ.
Affine2D Affine2D::translation(float x, float y) {
  Affine2D t;
  t.tx = x;
  t.ty = y;
  return t;
}

Affine2D Affine2D::scaling(float sx, float sy) {
  Affine2D t;
  t.a = sx;
  t.d = sy;
  return t;
}

Affine2D Affine2D::rotation(float degreesClockwise) {
  // The matrix below turns counter-clockwise for a positive angle, so the sign flips: 90 sends (1,
  // 0) to about (0, -1).
  float rad = -degreesClockwise * std::numbers::pi_v<float> / 180.0f;
  float s = std::sin(rad);
  float co = std::cos(rad);
  Affine2D t;
  t.a = co;
  t.b = s;
  t.c = -s;
  t.d = co;
  return t;
}

Affine2D Affine2D::operator*(const Affine2D& in) const {
  Affine2D r;
  r.a = a * in.a + c * in.b;
  r.b = b * in.a + d * in.b;
  r.c = a * in.c + c * in.d;
  r.d = b * in.c + d * in.d;
  // The inner offset passes through this transform's linear part: scaling(2, 2) * translation(3,
  // 0) gives tx = 6, the reverse order 3.
  r.tx = a * in.tx + c * in.ty + tx;
  r.ty = b * in.tx + d * in.ty + ty;
  return r;
}

}  // namespace engine
