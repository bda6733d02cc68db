// FontCache.h: the open font faces (one for Latin text, one for Japanese; one
// face for both when a setting names it) at every pixel size asked for.
// Main thread only.
#pragma once

#include <SDL_ttf.h>

#include <map>

#include "render/FontLocator.h"

namespace engine {

enum class FontFace { Latin, Japanese };

class FontCache {
 public:
  FontCache() = default;
  ~FontCache() { close(); }
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // Checks that the files open; false with a log line when the Japanese face does not.
  // A Latin face that does not open leaves the Japanese face for all text.
  bool open(const FontFaces& faces);
  bool open(const FontFile& file) { return open(FontFaces{file, file}); }
  void close();
  bool isOpen() const { return !_faces.japanese.path.empty(); }
  const FontFaces& faces() const { return _faces; }
  bool single() const { return _faces.single(); }

  // The face at this pixel size (clamped to 1..512), opened on first use; null when closed.
  TTF_Font* at(int pixelSize, FontFace face = FontFace::Japanese);
  // Whether the Latin face draws this code point (the Japanese face draws the rest).
  bool latinHas(char32_t c);

 private:
  std::map<int, TTF_Font*>& sizes(FontFace face) { return _sizes[face == FontFace::Latin && !single() ? 0 : 1]; }

  FontFaces _faces;
  std::map<int, TTF_Font*> _sizes[2];  // Latin, Japanese
};

}  // namespace engine
