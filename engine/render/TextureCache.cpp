// TextureCache.cpp: picture loading through SDL_image and the file search paths.
#include "render/TextureCache.h"

#include <SDL_image.h>

#include <filesystem>

#include "base/Log.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {

// Loads pictures on first request and keeps each as a texture under its name. A lookup goes from
// the stored textures to the set of failed names, and only then through the resolver to an SDL
// surface and a texture made from it. A failed name is remembered, so asking for it again on every
// frame reads no file and logs nothing more.
std::string resolveThroughFileUtils(const std::string& name) {
  std::error_code ec;
  if (std::filesystem::path(name).is_absolute()) return std::filesystem::is_regular_file(name, ec) ? name : "";
  return FileUtils::getInstance()->fullPathForFilename(name);
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : _renderer(renderer), _resolver(resolveThroughFileUtils) {}

const Texture* TextureCache::get(const std::string& name) {
  auto it = _textures.find(name);
  if (it != _textures.end()) return it->second.get();
  if (name.empty() || _failed.count(name)) return nullptr;

  std::string path = _resolver ? _resolver(name) : name;
  SDL_Surface* surface = path.empty() ? nullptr : IMG_Load(path.c_str());
  if (!surface) {
    _failed.insert(name);
    log("RENDER", "picture %s not loaded: %s", name.c_str(), path.empty() ? "not found" : IMG_GetError());
    return nullptr;
  }
  const Texture* texture = add(name, surface);
  // The surface still belongs to this method after add(), so it is freed whether or not a texture
  // came out.
  SDL_FreeSurface(surface);
  if (!texture) {
    _failed.insert(name);
    log("RENDER", "picture %s: no texture: %s", name.c_str(), SDL_GetError());
  }
  return texture;
}

const Texture* TextureCache::add(const std::string& name, SDL_Surface* surface) {
  std::unique_ptr<Texture> texture(Texture::fromSurface(_renderer, surface));
  if (!texture) return nullptr;
  // Keeps a name from being listed as failed and stored at once.
  _failed.erase(name);
  auto& slot = _textures[name];
  slot = std::move(texture);
  return slot.get();
}

void TextureCache::purge() {
  _textures.clear();
  _failed.clear();
}

}  // namespace engine
