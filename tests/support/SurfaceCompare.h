// SurfaceCompare.h: how far two captured frames differ, for tests that tell looks apart.
#pragma once

#include <SDL.h>

namespace testing_support {

// The fraction of pixels whose 32-bit values differ (1 when the sizes differ). Both
// surfaces must hold 32-bit pixels, as the renderer's captures do.
double differingPixelFraction(SDL_Surface* a, SDL_Surface* b);

}  // namespace testing_support
