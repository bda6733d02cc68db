// Mat4.h: 4x4 column-major transform (m[column * 4 + row]); node transforms
// are affine, the perspective camera's projection is not.
#pragma once

#include "base/Vec2.h"

namespace engine {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 translation(float x, float y, float z);
  static Mat4 scaling(float x, float y, float z);
  static Mat4 rotationX(float degrees);  // counter-clockwise looking down the axis
  static Mat4 rotationY(float degrees);
  static Mat4 rotationZ(float degrees);
  static Mat4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
  static Mat4 lookAt(const Vec3& eye, const Vec3& target, const Vec3& up);

  Mat4 operator*(const Mat4& o) const;
  Vec3 transformPoint(const Vec3& p) const;  // w = 1, divided by the resulting w
  Vec2 transformPoint(const Vec2& p) const;  // z = 0
  Mat4 inverse() const;                      // identity when singular
};

}  // namespace engine
