// Mat4f.h: a 4 × 4 column-major float matrix and the vectors it transforms,
// for the perspective camera and nodes rotated in three dimensions.
#pragma once

#include <array>

#include "render/Affine2D.h"

namespace engine {

struct Vec3f {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct Vec4f {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

class Mat4f {
 public:
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]

  static Mat4f identity() { return {}; }
  static Mat4f translation(float x, float y, float z);
  static Mat4f scaling(float sx, float sy, float sz);
  static Mat4f rotationX(float degrees);  // counter-clockwise looking down the axis toward the origin
  static Mat4f rotationY(float degrees);
  static Mat4f rotationZ(float degrees);
  static Mat4f fromAffine(const Affine2D& t);  // the 2-D transform in the z = 0 plane

  // Right-handed perspective projection; depth maps to -1..1 between the planes.
  static Mat4f perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
  static Mat4f lookAt(Vec3f eye, Vec3f target, Vec3f up);

  float at(int row, int col) const { return m[col * 4 + row]; }
  Vec4f apply(Vec4f v) const;
  Vec4f apply(Vec3f p) const { return apply(Vec4f{p.x, p.y, p.z, 1.0f}); }

  // this ∘ inner: inner is applied first.
  Mat4f operator*(const Mat4f& inner) const;
};

}  // namespace engine
