// Rgba.h: an 8-bit colour with alpha, the vertex colour of every drawn shape.
#pragma once

#include <cstdint>

namespace engine {

struct Rgba {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  uint8_t a = 255;

  bool operator==(const Rgba&) const = default;

  // The same colour with its alpha multiplied by opacity (0..1).
  Rgba withOpacity(float opacity) const {
    float alpha = static_cast<float>(a) * (opacity < 0.0f ? 0.0f : opacity > 1.0f ? 1.0f : opacity);
    return {r, g, b, static_cast<uint8_t>(alpha + 0.5f)};
  }
};

}  // namespace engine
