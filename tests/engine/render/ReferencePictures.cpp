// ReferencePictures.cpp: reference pictures, the test picture, pixel reads.
#include "ReferencePictures.h"

#include <SDL_image.h>

#include <cstdlib>
#include <cstring>

namespace render_test {

namespace {
// Returns a new surface that the caller must free; the source is left alone.
SDL_Surface* asRgba(SDL_Surface* s) { return SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0); }
}  // namespace

SDL_Surface* loadReference(const std::string& path, SDL_Surface* frame) {
  const char* update = std::getenv("KORUMELI_UPDATE_REFERENCE");
  // Only the exact value 1 updates. The file is then read back below, so the comparison runs
  // against the frame just written.
  if (update && std::strcmp(update, "1") == 0 && frame) IMG_SavePNG(frame, path.c_str());
  return IMG_Load(path.c_str());
}

std::string writeTestPicture(const std::string& dir) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Rows are stepped by pitch, which may be larger than 64 * 4.
      Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
      bool right = x >= 32, bottom = y >= 32;
      // Each quadrant gets its own colour: top-left (30, 40, 60), top-right (240, 40, 220),
      // bottom-left (30, 200, 220), bottom-right (240, 200, 60).
      p[0] = right ? 240 : 30;
      p[1] = bottom ? 200 : 40;
      p[2] = (right != bottom) ? 220 : 60;
      p[3] = 255;
      if (x == y || x == y + 1) p[0] = p[1] = p[2] = 255;
    }
  }
  std::string path = dir + "/picture.png";
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return path;
}

SDL_Color pixelAt(SDL_Surface* s, int x, int y) {
  // Converting first fixes the byte order as R, G, B, A. Coordinates are not checked and must lie
  // inside the surface.
  SDL_Surface* c = asRgba(s);
  const Uint8* p = static_cast<const Uint8*>(c->pixels) + y * c->pitch + x * 4;
  SDL_Color color{p[0], p[1], p[2], p[3]};
  SDL_FreeSurface(c);
  return color;
}

}  // namespace render_test
