// Texture.h: one SDL texture with its size in pixels, destroyed with the object.
// Valid only while the renderer that made it lives; caches hand out plain pointers.
#pragma once

#include <SDL.h>

namespace engine {

class Texture {
 public:
  Texture(SDL_Texture* texture, int width, int height, bool opaque = false)
      : _texture(texture), _width(width), _height(height), _opaque(opaque) {}
  ~Texture() {
    if (_texture) SDL_DestroyTexture(_texture);
  }
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  SDL_Texture* sdl() const { return _texture; }
  int width() const { return _width; }    // pixels
  int height() const { return _height; }  // pixels
  bool isOpaque() const { return _opaque; }  // no alpha channel: drawn without blending when untinted

  // A texture of the surface's pixels; null (and an SDL error) on failure.
  static Texture* fromSurface(SDL_Renderer* renderer, SDL_Surface* surface);

 private:
  SDL_Texture* _texture;
  int _width;
  int _height;
  bool _opaque;
};

}  // namespace engine
