// FontCache.h: one open font file at every pixel size asked for.
// Main thread only.
#pragma once

#include <SDL_ttf.h>

#include <map>

#include "render/FontLocator.h"

namespace engine {

class FontCache {
 public:
  FontCache() = default;
  ~FontCache() { close(); }
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // Checks that the file opens; false with a log line when it does not.
  bool open(const FontFile& file);
  void close();
  bool isOpen() const { return !_file.path.empty(); }
  const FontFile& file() const { return _file; }

  // The font at this pixel size (clamped to 1..512), opened on first use; null when closed.
  TTF_Font* at(int pixelSize);

 private:
  FontFile _file;
  std::map<int, TTF_Font*> _sizes;
};

}  // namespace engine
