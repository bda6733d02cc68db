// Texture.cpp: textures made from SDL surfaces.
#include "render/Texture.h"

namespace engine {

Texture* Texture::fromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
  if (!renderer || !surface) return nullptr;
  bool opaque = surface->format->Amask == 0 && !SDL_HasColorKey(surface);
  // ARGB8888 is the offscreen target's format: the software renderer then blends
  // with its fast same-format blitters instead of converting every pixel.
  SDL_Surface* converted = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                               ? surface
                               : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!converted) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, converted);
  if (converted != surface) SDL_FreeSurface(converted);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return new Texture(texture, surface->w, surface->h, opaque);
}

}  // namespace engine
