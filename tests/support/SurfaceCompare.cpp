// SurfaceCompare.cpp: pixel-by-pixel comparison of two captured frames.
#include "support/SurfaceCompare.h"

#include <cstddef>
#include <cstdint>

namespace testing_support {

double differingPixelFraction(SDL_Surface* a, SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h) return 1.0;
  size_t differing = 0;
  SDL_LockSurface(a);
  SDL_LockSurface(b);
  for (int y = 0; y < a->h; ++y) {
    auto* ra = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a->pixels) + y * a->pitch);
    auto* rb = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b->pixels) + y * b->pitch);
    for (int x = 0; x < a->w; ++x) differing += ra[x] != rb[x];
  }
  SDL_UnlockSurface(a);
  SDL_UnlockSurface(b);
  return static_cast<double>(differing) / (a->w * a->h);
}

}  // namespace testing_support
