// ProjectionView.h: the projection of a perspective camera as plain functions:
// the view-projection matrix of its parameters, and clip space to design coordinates.
#pragma once

#include <optional>

#include "base/Mat4.h"
#include "render/Affine2D.h"

namespace engine {

// A point in clip space: x, y, z and the w its perspective divides by.
struct Vec4f {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

// m applied to the point (x, y, z, 1), without the divide.
Vec4f clipOf(const Mat4& m, float x, float y, float z = 0.0f);

// forDesign gives the camera of a design area; the fields are its parameters.
struct ProjectionView {
  float fovYDegrees = 60.0f;
  float aspect = 1.0f;  // width / height
  float nearPlane = 10.0f;
  float farPlane = 5000.0f;
  Vec3 eye{0.0f, 0.0f, 1.0f};
  Vec3 target;
  Vec3 up{0.0f, 1.0f, 0.0f};

  Mat4 viewProjection() const;

  // The camera a 2-D scene is seen through: the z = 0 plane maps one to one
  // onto the design area, so an untilted node looks exactly as drawn flat.
  static ProjectionView forDesign(float designWidth, float designHeight, float fovYDegrees = 60.0f);
};

// Distance from the z = 0 plane at which a camera with this vertical field of
// view sees exactly `height` units from bottom to top.
float eyeDistanceFor(float height, float fovYDegrees);

// A clip-space point to design coordinates (origin bottom-left, y up); none when
// it lies on or behind the eye (w not above a small positive epsilon).
std::optional<Point2> clipToDesign(Vec4f clip, float designWidth, float designHeight);

}  // namespace engine
