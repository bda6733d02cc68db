// FontCache.cpp: SDL_ttf fonts opened per pixel size.
#include "render/FontCache.h"

#include <algorithm>

#include "base/Log.h"

namespace engine {

namespace {
constexpr int kMaxPixelSize = 512;
}

bool FontCache::open(const FontFile& file) {
  close();
  if (!TTF_WasInit() && TTF_Init() != 0) {
    log("RENDER", "TTF_Init failed: %s", TTF_GetError());
    return false;
  }
  TTF_Font* probe = TTF_OpenFontIndex(file.path.c_str(), 16, file.index);
  if (!probe) {
    log("RENDER", "font %s (face %d) does not open: %s", file.path.c_str(), file.index, TTF_GetError());
    return false;
  }
  _file = file;
  _sizes[16] = probe;
  return true;
}

void FontCache::close() {
  for (auto& [size, font] : _sizes) TTF_CloseFont(font);
  _sizes.clear();
  _file = {};
}

TTF_Font* FontCache::at(int pixelSize) {
  if (!isOpen()) return nullptr;
  int size = std::clamp(pixelSize, 1, kMaxPixelSize);
  auto it = _sizes.find(size);
  if (it != _sizes.end()) return it->second;
  TTF_Font* font = TTF_OpenFontIndex(_file.path.c_str(), size, _file.index);
  if (!font) {
    log("RENDER", "font %s at size %d does not open: %s", _file.path.c_str(), size, TTF_GetError());
    return nullptr;
  }
  _sizes[size] = font;
  return font;
}

}  // namespace engine
