// Fill.cpp: the colour of a point under a solid fill or a linear gradient.
#include "render/Fill.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
uint8_t mix(uint8_t a, uint8_t b, float t) {
  return static_cast<uint8_t>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - a) * t));
}
}  // namespace

Rgba Fill::colorAt(float x, float y, const RectF& bounds) const {
  if (!gradient) return from;
  float rad = angleDegrees * std::numbers::pi_v<float> / 180.0f;
  float dx = std::cos(rad), dy = std::sin(rad);
  // The gradient runs between the bounds' corners lowest and highest along the direction.
  float lo = std::min(0.0f, dx * bounds.w) + std::min(0.0f, dy * bounds.h);
  float hi = std::max(0.0f, dx * bounds.w) + std::max(0.0f, dy * bounds.h);
  float along = dx * (x - bounds.x) + dy * (y - bounds.y);
  float t = hi > lo ? std::clamp((along - lo) / (hi - lo), 0.0f, 1.0f) : 0.0f;
  return {mix(from.r, to.r, t), mix(from.g, to.g, t), mix(from.b, to.b, t), mix(from.a, to.a, t)};
}

}  // namespace engine
