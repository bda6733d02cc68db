// TextureCache.h: pictures (PNG, JPEG) loaded with SDL_image by name, found
// through the file search paths, or by absolute path. A picture that fails to
// load is logged once and drawn as nothing until the next purge.
// Main thread only; pointers stay valid until the next purge.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "render/Texture.h"

namespace engine {

class TextureCache {
 public:
  // Maps a picture name to a file path ("" when there is none).
  using Resolver = std::function<std::string(const std::string&)>;

  explicit TextureCache(SDL_Renderer* renderer);

  const Texture* get(const std::string& name);  // null when it cannot be loaded
  // Keeps a texture made elsewhere (a drawn picture) under a name; replaces one of that name.
  const Texture* add(const std::string& name, SDL_Surface* surface);
  void purge();  // also forgets failures, so a picture downloaded since can load
  size_t size() const { return _textures.size(); }

  // Default: absolute names as they are, others through FileUtils' search paths.
  void setResolver(Resolver resolver) { _resolver = std::move(resolver); }

 private:
  SDL_Renderer* _renderer;
  Resolver _resolver;
  std::map<std::string, std::unique_ptr<Texture>, std::less<>> _textures;
  std::set<std::string, std::less<>> _failed;
};

}  // namespace engine
