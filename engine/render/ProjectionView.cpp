// ProjectionView.cpp: view-projection matrices and the clip-to-design mapping.
#include "render/ProjectionView.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float kMinClipW = 1e-4f;
}

Vec4f clipOf(const Mat4& t, float x, float y, float z) {
  const float* m = t.m;
  return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
          m[2] * x + m[6] * y + m[10] * z + m[14], m[3] * x + m[7] * y + m[11] * z + m[15]};
}

Mat4 ProjectionView::viewProjection() const {
  // The rightmost matrix acts first: world to eye space, then the projection.
  return Mat4::perspective(fovYDegrees, aspect, nearPlane, farPlane) * Mat4::lookAt(eye, target, up);
}

ProjectionView ProjectionView::forDesign(float designWidth, float designHeight, float fovYDegrees) {
  ProjectionView v;
  // For a height of 600 at 90 degrees the eye stands 300 / tan(45°) = 300 units away. The far
  // plane, at four times the distance, leaves room behind z = 0.
  float distance = eyeDistanceFor(designHeight, fovYDegrees);
  v.fovYDegrees = fovYDegrees;
  v.aspect = designWidth / designHeight;
  v.nearPlane = 1.0f;
  v.farPlane = distance * 4.0f;
  v.eye = {designWidth / 2.0f, designHeight / 2.0f, distance};
  v.target = {designWidth / 2.0f, designHeight / 2.0f, 0.0f};
  return v;
}

float eyeDistanceFor(float height, float fovYDegrees) {
  // Dividing by 360 rather than 180 gives half the angle in radians.
  return (height / 2.0f) / std::tan(fovYDegrees * std::numbers::pi_v<float> / 360.0f);
}

std::optional<Point2> clipToDesign(Vec4f clip, float designWidth, float designHeight) {
  // Written as a negated comparison so that a NaN w is rejected too.
  if (!(clip.w > kMinClipW)) return std::nullopt;
  float ndcX = clip.x / clip.w;
  float ndcY = clip.y / clip.w;
  // Maps -1..1 to 0..size: ndcX = 0.5 on a width of 800 gives 600.
  return Point2{(ndcX + 1.0f) * 0.5f * designWidth, (ndcY + 1.0f) * 0.5f * designHeight};
}

}  // namespace engine
