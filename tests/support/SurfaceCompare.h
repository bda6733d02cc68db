// SurfaceCompare.h: how far two frames differ, pixel by pixel: the one frame comparer
// of the tests, for reference pictures and for telling looks apart.
#pragma once

#include <SDL.h>

namespace testing_support {

struct SurfaceDifference {
  int differing = 0;          // pixels with a channel apart by more than the tolerance
  int pixels = 0;             // pixels compared
  int maxChannel = 0;         // the largest channel difference seen
  bool sizeMismatch = false;  // the sizes differ (or a surface is missing): nothing compared

  // The share of differing pixels; 1 on a size mismatch.
  double fraction() const { return sizeMismatch || pixels == 0 ? 1.0 : static_cast<double>(differing) / pixels; }
};

// Compares the two as RGBA32 whatever their pixel formats; tolerance in channel steps (0..255).
SurfaceDifference compareSurfaces(SDL_Surface* a, SDL_Surface* b, int tolerance = 0);

}  // namespace testing_support
