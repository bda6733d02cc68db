// Viewport.cpp: letterbox and stretch placement of the design area.
#include "render/Viewport.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Places the design area in the output and converts points between the two. The constructor fixes
// scale and offset once and the mappings read them, so designToPixel() and pixelToDesign() undo
// each other. Sizes that are not positive become 1, which keeps the scales clear of zero and of
// division by it.
Viewport::Viewport(float designWidth, float designHeight, int outputWidth, int outputHeight, ResolutionPolicy policy)
    : _designW(designWidth > 0 ? designWidth : 1.0f),
      _designH(designHeight > 0 ? designHeight : 1.0f),
      _outW(std::max(outputWidth, 1)),
      _outH(std::max(outputHeight, 1)),
      _policy(policy) {
  _sx = static_cast<float>(_outW) / _designW;
  _sy = static_cast<float>(_outH) / _designH;
  if (_policy == ResolutionPolicy::SHOW_ALL) {
    // The smaller scale fits both axes: 960x640 in 1920x1080 gives min(2, 1.6875), a width of 1620
    // and an offset of 150 pixels.
    float s = std::min(_sx, _sy);
    _sx = _sy = s;
    _offsetX = std::floor((static_cast<float>(_outW) - _designW * s) / 2.0f);
    _offsetY = std::floor((static_cast<float>(_outH) - _designH * s) / 2.0f);
  }
}

PixelRect Viewport::designArea() const {
  return {static_cast<int>(_offsetX), static_cast<int>(_offsetY), static_cast<int>(std::lround(_designW * _sx)),
          static_cast<int>(std::lround(_designH * _sy))};
}

Affine2D Viewport::designToPixel() const {
  Affine2D t;
  t.a = _sx;
  t.d = -_sy;
  t.tx = _offsetX;
  t.ty = _offsetY + _designH * _sy;
  return t;
}

Point2 Viewport::pixelToDesign(float px, float py) const {
  return {(px - _offsetX) / _sx, _designH - (py - _offsetY) / _sy};
}

Point2 Viewport::normalizedToDesign(float nx, float ny) const {
  return pixelToDesign(nx * static_cast<float>(_outW), ny * static_cast<float>(_outH));
}

}  // namespace engine
