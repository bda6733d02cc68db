// Viewport.h: where the design area lies in the output, in pixels, under the
// two resolution policies, and the mappings between design and pixel coordinates.
// The engine's one placement of the design area: drawing, captures and input all use it.
#pragma once

#include "base/DesignResolution.h"
#include "render/Affine2D.h"

namespace engine {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;  // pixels, origin top-left, y down
};

class Viewport {
 public:
  Viewport() = default;
  Viewport(float designWidth, float designHeight, int outputWidth, int outputHeight, ResolutionPolicy policy);

  float designWidth() const { return _designW; }
  float designHeight() const { return _designH; }
  int outputWidth() const { return _outW; }
  int outputHeight() const { return _outH; }
  ResolutionPolicy policy() const { return _policy; }

  float scaleX() const { return _sx; }  // pixels per design unit
  float scaleY() const { return _sy; }
  PixelRect designArea() const;  // the design area in the output

  Affine2D designToPixel() const;  // y flipped: design y up, pixels y down
  Point2 pixelToDesign(float px, float py) const;
  // Normalized output coordinates (0..1, y down, as SDL finger events give them).
  Point2 normalizedToDesign(float nx, float ny) const;

 private:
  float _designW = kDefaultDesignWidth, _designH = kDefaultDesignHeight;
  int _outW = static_cast<int>(kDefaultDesignWidth), _outH = static_cast<int>(kDefaultDesignHeight);
  ResolutionPolicy _policy = ResolutionPolicy::SHOW_ALL;
  float _sx = 1.0f, _sy = 1.0f;
  float _offsetX = 0.0f, _offsetY = 0.0f;  // pixels from the output's top-left to the design area's
};

}  // namespace engine
