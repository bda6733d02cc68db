// BlendScratch.h: blended pictures on the software renderer, through a scratch
// target. SDL blends with a slow generic blitter while it scales or fills
// textured triangles; here the picture is first drawn without blending into the
// scratch at the same pixels, then blended from there unscaled, with SDL's fast
// blitter. Owns the scratch (the output's size, made on first need). Main thread only.
#pragma once

#include <SDL.h>

#include <vector>

#include "render/Rgba.h"
#include "render/TiltedRows.h"
#include "render/Viewport.h"

namespace engine {

class BlendScratch {
 public:
  explicit BlendScratch(SDL_Renderer* renderer) : _renderer(renderer) {}
  ~BlendScratch();
  BlendScratch(const BlendScratch&) = delete;
  BlendScratch& operator=(const BlendScratch&) = delete;

  // Queues the row copies of a picture; color modulates each texel (its alpha too).
  // blend: the picture or the colour is see-through (else the copies go straight to the output).
  void copyRows(SDL_Texture* texture, const std::vector<RowCopy>& copies, Rgba color, bool blend);

  // Textured triangles that do not overlap each other (one picture), blended in color
  // within clip. Vertex colours are ignored. False, drawing nothing, without a scratch.
  bool fillTriangles(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                     Rgba color, const PixelRect& clip);

 private:
  SDL_Texture* scratch();  // null when no target can be made
  void copy(SDL_Texture* texture, const std::vector<RowCopy>& copies);

  SDL_Renderer* _renderer;
  SDL_Texture* _scratch = nullptr;
  int _scratchW = 0, _scratchH = 0;
  bool _scratchFailed = false;     // tried once and logged: not tried again
  std::vector<RowCopy> _spans;     // the copies of one output row merged, unscaled
  std::vector<SDL_Vertex> _white;  // triangles drawn untinted into the scratch
};

}  // namespace engine
