// Texture.cpp: textures made from SDL surfaces.
#include "render/Texture.h"

namespace engine {

Texture* Texture::fromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
  if (!renderer || !surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return new Texture(texture, surface->w, surface->h);
}

}  // namespace engine
