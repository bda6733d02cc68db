// Mat4.cpp: matrix products, the camera matrices and a general inverse.
#include "base/Mat4.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {
// Builds and combines column-major transforms for column vectors: the factories start from the
// identity and overwrite only the entries they need, with the translation in m[12] to m[14].
// Products chain them, transformPoint applies the result, and inverse undoes it. Angles come in as
// degrees and are converted here.
float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }
}  // namespace

Mat4 Mat4::translation(float x, float y, float z) {
  Mat4 r;
  r.m[12] = x;
  r.m[13] = y;
  r.m[14] = z;
  return r;
}

Mat4 Mat4::scaling(float x, float y, float z) {
  Mat4 r;
  r.m[0] = x;
  r.m[5] = y;
  r.m[10] = z;
  return r;
}

// Turns y towards z: at 90 degrees (0, 1, 0) becomes (0, 0, 1).
Mat4 Mat4::rotationX(float degrees) {
  Mat4 r;
  float c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
  r.m[5] = c;
  r.m[6] = s;
  r.m[9] = -s;
  r.m[10] = c;
  return r;
}

// The sine signs sit the other way round from the X and Z matrices because the positive turn takes
// z towards x: at 90 degrees (0, 0, 1) becomes (1, 0, 0).
Mat4 Mat4::rotationY(float degrees) {
  Mat4 r;
  float c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
  r.m[0] = c;
  r.m[2] = -s;
  r.m[8] = s;
  r.m[10] = c;
  return r;
}

// Turns x towards y: at 90 degrees (1, 0, 0) becomes (0, 1, 0).
Mat4 Mat4::rotationZ(float degrees) {
  Mat4 r;
  float c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
  r.m[0] = c;
  r.m[1] = s;
  r.m[4] = -s;
  r.m[5] = c;
  return r;
}

// The camera looks down negative z, and depth lands in -1 to 1. With planes 1 and 3, m[10] is -2
// and m[14] is -3, so z = -1 gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1. The aspect must not be
// zero, nor the two planes equal.
Mat4 Mat4::perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
  Mat4 r;
  float f = 1.0f / std::tan(radians(fovYDegrees) / 2.0f);
  r.m[0] = f / aspect;
  r.m[5] = f;
  r.m[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
  // Makes w the distance in front of the camera, which transformPoint divides by; m[15] is cleared
  // so that the identity's 1 is not added to it.
  r.m[11] = -1.0f;
  r.m[14] = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
  r.m[15] = 0.0f;
  return r;
}

Mat4 Mat4::lookAt(const Vec3& eye, const Vec3& target, const Vec3& up) {
  auto normalize = [](Vec3 v) {
    float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector is returned as it is, which avoids dividing by zero.
    return len > 0 ? Vec3(v.x / len, v.y / len, v.z / len) : v;
  };
  auto cross = [](Vec3 a, Vec3 b) {
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  };
  auto dot = [](Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  Vec3 f = normalize(Vec3(target.x - eye.x, target.y - eye.y, target.z - eye.z));
  // An up vector parallel to the view direction makes this zero, and the matrix is then singular.
  Vec3 s = normalize(cross(f, up));
  // Already unit length, since s and f are perpendicular unit vectors.
  Vec3 u = cross(s, f);
  Mat4 r;
  r.m[0] = s.x;
  r.m[4] = s.y;
  r.m[8] = s.z;
  r.m[1] = u.x;
  r.m[5] = u.y;
  r.m[9] = u.z;
  r.m[2] = -f.x;
  r.m[6] = -f.y;
  r.m[10] = -f.z;
  // Moves the eye to the origin after the rotation; the last one is positive because the third row
  // holds -f.
  r.m[12] = -dot(s, eye);
  r.m[13] = -dot(u, eye);
  r.m[14] = dot(f, eye);
  return r;
}

// The right-hand matrix acts first: translation(10, 0, 0) * scaling(2, 2, 2) takes x = 1 to 12,
// the reverse order to 22.
Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = sum;
    }
  }
  return r;
}

Vec3 Mat4::transformPoint(const Vec3& p) const {
  float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
  float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
  float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
  float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  // Affine transforms leave w at 1 and skip the division; a point with w = 0 has no finite
  // projection and comes back undivided.
  if (w != 0.0f && w != 1.0f) return {x / w, y / w, z / w};
  return {x, y, z};
}

Vec2 Mat4::transformPoint(const Vec2& p) const {
  Vec3 r = transformPoint(Vec3(p.x, p.y, 0.0f));
  return {r.x, r.y};
}

// Fills inv with the transposed cofactors, then divides by the determinant. For scaling(2, 4, 1),
// inv[0] is 4 and the determinant 8, giving 0.5.
Mat4 Mat4::inverse() const {
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along the first column, reusing the cofactors already computed.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 r;
  // Only an exact zero counts as singular; a tiny determinant is still divided by and gives very
  // large entries.
  if (det == 0.0f) return r;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

}  // namespace engine
