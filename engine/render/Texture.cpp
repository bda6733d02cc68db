// Texture.cpp: textures made from SDL surfaces.
#include "render/Texture.h"

namespace engine {

namespace {

// Many PNGs carry an alpha channel that is 255 everywhere; drawing those
// without blending is several times cheaper in the software renderer.
bool allOpaque(SDL_Surface* argb) {
  if (SDL_MUSTLOCK(argb) && SDL_LockSurface(argb) != 0) return false;
  bool opaque = true;
  for (int y = 0; y < argb->h && opaque; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x) {
      if ((row[x] >> 24) != 0xFF) {
        opaque = false;
        break;
      }
    }
  }
  if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
  return opaque;
}

}  // namespace

Texture* Texture::fromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
  if (!renderer || !surface) return nullptr;
  // ARGB8888 is the offscreen target's format: the software renderer then blends
  // with its fast same-format blitters instead of converting every pixel.
  SDL_Surface* converted = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                               ? surface
                               : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!converted) return nullptr;
  bool opaque = !SDL_HasColorKey(surface) && (surface->format->Amask == 0 || allOpaque(converted));
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, converted);
  if (converted != surface) SDL_FreeSurface(converted);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // Smooth scaling on a display; software frames stay exact (nearest), so they compare pixel for pixel.
  SDL_RendererInfo info;
  bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  SDL_SetTextureScaleMode(texture, software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  return new Texture(texture, surface->w, surface->h, opaque);
}

}  // namespace engine
