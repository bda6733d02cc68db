// ReferencePictures.h: reference pictures of the render tests, a picture that shows any
// flip or skew, and single pixels. Frames are compared with testing_support::compareSurfaces.
#pragma once

#include <SDL.h>

#include <string>

namespace render_test {

// The reference picture, or null. With KORUMELI_UPDATE_REFERENCE=1 the frame is
// written there first (a new reference must be looked at before it is committed).
SDL_Surface* loadReference(const std::string& path, SDL_Surface* frame);

// Writes a 64 × 64 PNG whose quadrants and diagonal show any flip or skew; returns its path.
std::string writeTestPicture(const std::string& dir);

// RGBA of one pixel (x, y from the top-left).
SDL_Color pixelAt(SDL_Surface* s, int x, int y);

}  // namespace render_test
