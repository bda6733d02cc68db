// TextCache.h: rendered text textures keyed by pixel size, text, colour, wrap
// width and alignment. Emptied by the cache purge and, as a crude bound, when it
// grows past kMaxEntries (whatever is still drawn is rendered again next frame).
// Main thread only; pointers stay valid until the next purge or get().
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "base/TextAlignment.h"
#include "render/FontCache.h"
#include "render/Rgba.h"
#include "render/Texture.h"

namespace engine {

class TextCache {
 public:
  static constexpr size_t kMaxEntries = 1024;

  TextCache(SDL_Renderer* renderer, FontCache& fonts) : _renderer(renderer), _fonts(fonts) {}

  // The texture of the text at this pixel size; wrapPixels > 0 wraps lines at
  // that width ('\n' always breaks). Null for empty text or when it cannot be rendered.
  const Texture* get(const std::string& utf8, int pixelSize, Rgba color, int wrapPixels = 0,
                     TextHAlignment align = TextHAlignment::LEFT);
  void purge() { _entries.clear(); }
  size_t size() const { return _entries.size(); }

 private:
  using Key = std::tuple<int, std::string, uint32_t, int, int>;
  SDL_Renderer* _renderer;
  FontCache& _fonts;
  std::map<Key, std::unique_ptr<Texture>> _entries;
};

}  // namespace engine
