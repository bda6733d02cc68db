// BlendScratch.cpp: row copies and turned pictures blended through a scratch target.
#include "render/BlendScratch.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"

namespace engine {

namespace {

// Draws blended pictures in two passes: first unblended and untinted into a scratch texture, at
// the pixels they will cover, then from there to the output at the same size with tint and
// blending. copyRows() does this for lists of rectangles and falls back to direct copies without a
// scratch; fillTriangles() returns false instead, so its caller can draw another way. Both share
// the one target that scratch() keeps at the output's size, and both end with the output as render
// target.
constexpr Rgba kWhite{255, 255, 255, 255};

void setModulation(SDL_Texture* texture, Rgba color, SDL_BlendMode mode) {
  SDL_SetTextureBlendMode(texture, mode);
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
}

}  // namespace

BlendScratch::~BlendScratch() {
  if (_scratch) SDL_DestroyTexture(_scratch);
}

void BlendScratch::copyRows(SDL_Texture* texture, const std::vector<RowCopy>& copies, Rgba color, bool blend) {
  if (copies.empty()) return;
  SDL_Texture* target = blend ? scratch() : nullptr;
  if (!target) {
    setModulation(texture, color, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    copy(texture, copies);
    // Each copy took the modulation when it was queued; triangle batches tint by vertex.
    setModulation(texture, kWhite, SDL_BLENDMODE_BLEND);
    return;
  }
  // Adjacent copies of one output row become one unscaled span of the scratch.
  _spans.clear();
  for (const RowCopy& c : copies) {
    // Copies at x = 10, w = 5 and x = 15, w = 3 on one row become a span at x = 10, w = 8. A gap
    // starts a new span: the scratch is not cleared here, so the second pass may read only pixels
    // the first has just written.
    if (!_spans.empty() && _spans.back().dst.y == c.dst.y && _spans.back().dst.x + _spans.back().dst.w == c.dst.x) {
      _spans.back().dst.w += c.dst.w;
    } else {
      _spans.push_back({c.dst, c.dst});
    }
  }
  for (RowCopy& s : _spans) s.src = s.dst;
  // NONE stores the picture's alpha unchanged, so it takes effect once, in the second pass.
  setModulation(texture, kWhite, SDL_BLENDMODE_NONE);
  SDL_SetRenderTarget(_renderer, target);  // the output's clip and viewport come back with it below
  copy(texture, copies);
  SDL_SetRenderTarget(_renderer, nullptr);
  setModulation(texture, kWhite, SDL_BLENDMODE_BLEND);
  setModulation(target, color, SDL_BLENDMODE_BLEND);
  copy(target, _spans);
}

bool BlendScratch::fillTriangles(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                                 const std::vector<int>& indices, Rgba color, const PixelRect& clip) {
  SDL_Texture* target = scratch();
  if (!target || vertices.empty()) return false;
  float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
  for (const SDL_Vertex& v : vertices) {
    x0 = std::min(x0, v.position.x);
    x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y);
    y1 = std::max(y1, v.position.y);
  }
  // Pixels the triangles may touch, on the scratch; of those, the ones inside the clip go to the output.
  SDL_Rect touched{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1, 0, 0};
  // The box gets a margin for pixels touched by rounding: x from 10.2 to 20.7 gives a start of 9
  // and a width of 14, pixels 9 to 22.
  touched.w = static_cast<int>(std::ceil(x1)) + 2 - touched.x;
  touched.h = static_cast<int>(std::ceil(y1)) + 2 - touched.y;
  SDL_Rect whole{0, 0, _scratchW, _scratchH}, clipRect{clip.x, clip.y, clip.w, clip.h}, shown;
  // True although nothing is drawn: the picture is out of sight, and false would make the caller
  // draw it again.
  if (!SDL_IntersectRect(&touched, &whole, &touched) || !SDL_IntersectRect(&touched, &clipRect, &shown)) return true;
  _white.assign(vertices.begin(), vertices.end());
  for (SDL_Vertex& v : _white) v.color = {255, 255, 255, 255};
  // The draw blend mode belongs to the whole renderer, so it is saved here and put back after the
  // scratch pass.
  SDL_BlendMode drawMode = SDL_BLENDMODE_BLEND;
  SDL_GetRenderDrawBlendMode(_renderer, &drawMode);
  SDL_SetRenderTarget(_renderer, target);
  // With NONE the fill writes zeros; blending a transparent colour would leave an earlier
  // picture's pixels, and the final copy takes the whole rectangle, corners included.
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
  SDL_RenderFillRect(_renderer, &touched);  // transparent around the triangles
  setModulation(texture, kWhite, SDL_BLENDMODE_NONE);
  SDL_RenderGeometry(_renderer, texture, _white.data(), static_cast<int>(_white.size()), indices.data(),
                     static_cast<int>(indices.size()));
  SDL_SetRenderTarget(_renderer, nullptr);
  SDL_SetRenderDrawBlendMode(_renderer, drawMode);
  setModulation(texture, kWhite, SDL_BLENDMODE_BLEND);
  setModulation(target, color, SDL_BLENDMODE_BLEND);
  SDL_RenderCopy(_renderer, target, &shown, &shown);
  return true;
}

void BlendScratch::copy(SDL_Texture* texture, const std::vector<RowCopy>& copies) {
  for (const RowCopy& c : copies) {
    SDL_Rect src{c.src.x, c.src.y, c.src.w, c.src.h}, dst{c.dst.x, c.dst.y, c.dst.w, c.dst.h};
    SDL_RenderCopy(_renderer, texture, &src, &dst);
  }
}

SDL_Texture* BlendScratch::scratch() {
  int w = 0, h = 0;
  // The size is asked for on each call, so a resized output gets a new scratch. A failed query or
  // an empty output is not remembered as a failure, and a later call may succeed.
  if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
  // After a failed creation _scratch is null, so this returns null without another attempt.
  if (_scratchFailed || (_scratch && w == _scratchW && h == _scratchH)) return _scratch;
  if (_scratch) SDL_DestroyTexture(_scratch);
  _scratch = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!_scratch) {
    log("RENDER", "no scratch target for row copies: %s", SDL_GetError());
    _scratchFailed = true;
  }
  _scratchW = _scratch ? w : 0;
  _scratchH = _scratch ? h : 0;
  return _scratch;
}

}  // namespace engine
