// FontCache.cpp: SDL_ttf fonts opened per face and pixel size.
#include "render/FontCache.h"

#include <algorithm>

#include "base/Log.h"

namespace engine {

namespace {

// The upper bound of the clamp in at(), so an oversized request gets the 512 pixel font instead of
// failing.
constexpr int kMaxPixelSize = 512;
constexpr int kProbeSize = 16;

TTF_Font* openFace(const FontFile& file, int size) {
  TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), size, file.index);
  if (!font) log("RENDER", "font %s (face %d) at size %d does not open: %s", file.path.c_str(), file.index, size,
                 TTF_GetError());
  return font;
}

}  // namespace

bool FontCache::open(const FontFaces& faces) {
  close();
  if (!TTF_WasInit() && TTF_Init() != 0) {
    log("RENDER", "TTF_Init failed: %s", TTF_GetError());
    return false;
  }
  TTF_Font* japanese = openFace(faces.japanese, kProbeSize);
  if (!japanese) return false;
  // Both entries start as the Japanese face, so single() holds and the Latin face is replaced only
  // once it has really opened.
  _faces = {faces.japanese, faces.japanese};
  // The probe font goes into the cache, so close() frees it and a later request for size 16 reuses
  // it.
  _sizes[1][kProbeSize] = japanese;
  if (faces.single()) return true;
  if (TTF_Font* latin = openFace(faces.latin, kProbeSize)) {
    _faces.latin = faces.latin;
    _sizes[0][kProbeSize] = latin;
  }
  return true;
}

void FontCache::close() {
  for (auto& face : _sizes) {
    for (auto& [size, font] : face) TTF_CloseFont(font);
    face.clear();
  }
  // Empty paths are what make isOpen() false.
  _faces = {};
}

TTF_Font* FontCache::at(int pixelSize, FontFace face) {
  if (!isOpen()) return nullptr;
  // A size of 0 or less becomes 1, and 600 becomes 512, sharing that map entry.
  int size = std::clamp(pixelSize, 1, kMaxPixelSize);
  auto& open = sizes(face);
  auto it = open.find(size);
  if (it != open.end()) return it->second;
  TTF_Font* font = openFace(face == FontFace::Latin ? _faces.latin : _faces.japanese, size);
  // Only a font that opened is stored, so a null never hides in the map and a later call tries
  // again.
  if (font) open[size] = font;
  return font;
}

bool FontCache::latinHas(char32_t c) {
  if (single()) return true;
  TTF_Font* probe = at(kProbeSize, FontFace::Latin);
  return probe && TTF_GlyphIsProvided32(probe, static_cast<Uint32>(c));
}

}  // namespace engine
