// TiltedRows.h: a picture tipped only about its x axis and seen through a
// camera whose x axis stays horizontal maps each pixel row of the output to one
// row of the picture, with the picture's u linear along it. Such a picture is
// drawn exactly as a few scaled one-row copies per pixel row, which the software
// renderer does far faster than a grid of textured triangles.
#pragma once

#include <vector>

#include "base/Mat4.h"
#include "render/Mesh.h"
#include "render/Viewport.h"

namespace engine {

// One scaled copy: picture pixels (src) stretched over output pixels (dst), both one row high.
struct RowCopy {
  PixelRect src;
  PixelRect dst;
};

class TiltedRows {
 public:
  // The copies that draw the part uv (0..1, u0, v0 at the picture's top-left) of a
  // textureWidth × textureHeight picture over the local rectangle dest, which toClip
  // maps to clip space (z = 0), limited to clip (output pixels). Every copy lies
  // inside clip, so nothing is cut (and resampled) by the renderer; a clipped row
  // gets its first and last texels as copies of their own to keep texel edges in place.
  // False, with out cleared, when the picture does not map rows to rows (turned about
  // another axis, mirrored, edge-on, or partly on or behind the eye): draw it another way.
  static bool plan(const Mat4& toClip, const RectF& dest, const RectF& uv, int textureWidth, int textureHeight,
                   const Viewport& viewport, const PixelRect& clip, std::vector<RowCopy>& out);
};

}  // namespace engine
