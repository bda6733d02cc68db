// SurfaceCompare.cpp: per-pixel comparison with a tolerance per channel.
#include "support/SurfaceCompare.h"

#include <algorithm>
#include <cstdlib>

namespace testing_support {

SurfaceDifference compareSurfaces(SDL_Surface* a, SDL_Surface* b, int tolerance) {
  SurfaceDifference d;
  if (!a || !b || a->w != b->w || a->h != b->h) {
    d.sizeMismatch = true;
    return d;
  }
  // With both in one format, byte c of a pixel is the same channel on either side. The conversions
  // are new surfaces, freed on each way out.
  SDL_Surface* ca = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_Surface* cb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_RGBA32, 0);
  if (!ca || !cb) {
    SDL_FreeSurface(ca);
    SDL_FreeSurface(cb);
    d.sizeMismatch = true;
    return d;
  }
  d.pixels = ca->w * ca->h;
  for (int y = 0; y < ca->h; ++y) {
    // Rows are stepped by pitch, which may be wider than w * 4.
    const Uint8* ra = static_cast<const Uint8*>(ca->pixels) + y * ca->pitch;
    const Uint8* rb = static_cast<const Uint8*>(cb->pixels) + y * cb->pitch;
    for (int x = 0; x < ca->w; ++x) {
      int worst = 0;
      for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(ra[x * 4 + c] - rb[x * 4 + c]));
      d.maxChannel = std::max(d.maxChannel, worst);
      // A pixel counts once, by its worst channel: differences of 3, 0, 9 and 0 count at tolerance
      // 8 but not at 9.
      if (worst > tolerance) ++d.differing;
    }
  }
  SDL_FreeSurface(ca);
  SDL_FreeSurface(cb);
  return d;
}

}  // namespace testing_support
