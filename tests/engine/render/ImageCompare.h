// ImageCompare.h: test helpers for comparing rendered frames with reference pictures.
#pragma once

#include <SDL.h>

#include <string>

namespace render_test {

struct Difference {
  int differing = 0;   // pixels with a channel apart by more than the tolerance
  int maxChannel = 0;  // the largest channel difference seen
  bool sizeMismatch = false;
};

// Both surfaces are converted to RGBA32 for the comparison.
Difference compare(SDL_Surface* a, SDL_Surface* b, int tolerance);

// The reference picture, or null. With KORUMELI_UPDATE_REFERENCE=1 the frame is
// written there first (a new reference must be looked at before it is committed).
SDL_Surface* loadReference(const std::string& path, SDL_Surface* frame);

// Writes a 64 × 64 PNG whose quadrants and diagonal show any flip or skew; returns its path.
std::string writeTestPicture(const std::string& dir);

// RGBA of one pixel (x, y from the top-left).
SDL_Color pixelAt(SDL_Surface* s, int x, int y);

}  // namespace render_test
