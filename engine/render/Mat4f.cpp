// Mat4f.cpp: construction, composition and application of 4 × 4 matrices.
#include "render/Mat4f.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

Vec3f normalized(Vec3f v) {
  float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector comes back unchanged, which avoids dividing by zero.
  if (len <= 0.0f) return v;
  return {v.x / len, v.y / len, v.z / len};
}

Vec3f cross(Vec3f a, Vec3f b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

float dot(Vec3f a, Vec3f b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Sets the element at (row, col).
void put(Mat4f& t, int row, int col, float value) { t.m[col * 4 + row] = value; }

}  // namespace

Mat4f Mat4f::translation(float x, float y, float z) {
  Mat4f t;
  put(t, 0, 3, x);
  put(t, 1, 3, y);
  put(t, 2, 3, z);
  return t;
}

Mat4f Mat4f::scaling(float sx, float sy, float sz) {
  Mat4f t;
  put(t, 0, 0, sx);
  put(t, 1, 1, sy);
  put(t, 2, 2, sz);
  return t;
}

Mat4f Mat4f::rotationX(float degrees) {
  float s = std::sin(radians(degrees)), c = std::cos(radians(degrees));
  Mat4f t;
  put(t, 1, 1, c);
  // The sign pattern turns +y toward +z: at 90 degrees (0, 1, 0) becomes (0, 0, 1).
  put(t, 1, 2, -s);
  put(t, 2, 1, s);
  put(t, 2, 2, c);
  return t;
}

Mat4f Mat4f::rotationY(float degrees) {
  float s = std::sin(radians(degrees)), c = std::cos(radians(degrees));
  Mat4f t;
  put(t, 0, 0, c);
  // The minus sits in the lower row here, unlike X and Z, because a positive turn about y takes +z
  // toward +x.
  put(t, 0, 2, s);
  put(t, 2, 0, -s);
  put(t, 2, 2, c);
  return t;
}

Mat4f Mat4f::rotationZ(float degrees) {
  float s = std::sin(radians(degrees)), c = std::cos(radians(degrees));
  Mat4f t;
  put(t, 0, 0, c);
  put(t, 0, 1, -s);
  put(t, 1, 0, s);
  put(t, 1, 1, c);
  return t;
}

Mat4f Mat4f::fromAffine(const Affine2D& a) {
  Mat4f t;
  // The affine maps x to a·x + c·y + tx and y to b·x + d·y + ty, so (a, b) and (c, d) are columns;
  // z and w keep their identity rows.
  put(t, 0, 0, a.a);
  put(t, 1, 0, a.b);
  put(t, 0, 1, a.c);
  put(t, 1, 1, a.d);
  put(t, 0, 3, a.tx);
  put(t, 1, 3, a.ty);
  return t;
}

Mat4f Mat4f::perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
  float f = 1.0f / std::tan(radians(fovYDegrees) / 2.0f);
  Mat4f t;
  // A new matrix is the identity, so it is cleared first: a leftover 1 in the last element would
  // spoil w = -z.
  t.m.fill(0.0f);
  put(t, 0, 0, f / aspect);
  put(t, 1, 1, f);
  // With near 1 and far 3 these two terms are -2 and -3. A point at z = -1 gets depth -1 with w 1,
  // and one at z = -3 gets depth 3 with w 3, so the division by w gives -1 and 1. The planes must
  // differ.
  put(t, 2, 2, (farPlane + nearPlane) / (nearPlane - farPlane));
  put(t, 2, 3, 2.0f * farPlane * nearPlane / (nearPlane - farPlane));
  put(t, 3, 2, -1.0f);
  return t;
}

Mat4f Mat4f::lookAt(Vec3f eye, Vec3f target, Vec3f up) {
  Vec3f f = normalized({target.x - eye.x, target.y - eye.y, target.z - eye.z});
  // The up vector must not be parallel to the view direction, or the cross product is zero and the
  // side axis vanishes.
  Vec3f s = normalized(cross(f, up));
  // No normalizing needed: s and f are perpendicular unit vectors.
  Vec3f u = cross(s, f);
  Mat4f t;
  put(t, 0, 0, s.x);
  put(t, 0, 1, s.y);
  put(t, 0, 2, s.z);
  put(t, 1, 0, u.x);
  put(t, 1, 1, u.y);
  put(t, 1, 2, u.z);
  // The view direction is negated because the camera looks down -z, as perspective() expects.
  put(t, 2, 0, -f.x);
  put(t, 2, 1, -f.y);
  put(t, 2, 2, -f.z);
  // The translation is the rotation applied to -eye, which brings the eye to the origin.
  put(t, 0, 3, -dot(s, eye));
  put(t, 1, 3, -dot(u, eye));
  put(t, 2, 3, dot(f, eye));
  return t;
}

// The result is not divided by w, so callers still see a w that is zero or negative for points on
// or behind the eye.
Vec4f Mat4f::apply(Vec4f v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
          m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Mat4f Mat4f::operator*(const Mat4f& in) const {
  // The product is built in a separate matrix, so either operand may be the variable the result is
  // assigned to.
  Mat4f r;
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += at(row, k) * in.at(k, col);
      r.m[col * 4 + row] = sum;
    }
  }
  return r;
}

}  // namespace engine
