// TextCache.cpp: text rendered once with SDL_ttf and kept as a texture.
#include "render/TextCache.h"

#include <algorithm>
#include <vector>

#include "base/Log.h"
#include "base/TextBreaks.h"
#include "render/TextLine.h"

namespace engine {

namespace {

// Renders text to textures and keeps them in a map, so repeated requests cost one lookup. get
// builds a key from everything that affects the picture, and on a miss renders either a single
// line or, for wrapped or multi-line text, a block stacked by renderBlock. The resulting surface
// is turned into a texture the map owns, and callers borrow the pointer.
uint32_t packed(Rgba c) {
  return (uint32_t{c.r} << 24) | (uint32_t{c.g} << 16) | (uint32_t{c.b} << 8) | uint32_t{c.a};
}

// Lines ('\n' and, with a wrap width, TextBreaks' breaks) stacked one line skip apart.
SDL_Surface* renderBlock(FontCache& fonts, const std::string& utf8, int pixelSize, SDL_Color color, int wrapPixels,
                         TextHAlignment align) {
  const TextMeasure measure = [&fonts, pixelSize](const std::string& line) {
    return static_cast<float>(lineWidth(fonts, line, pixelSize));
  };
  std::vector<SDL_Surface*> lines;
  size_t start = 0;
  // The <= lets text that ends in a line break yield a last empty line: "a\n" gives "a" and then
  // an empty paragraph at start 2.
  while (start <= utf8.size()) {
    size_t end = std::min(utf8.find('\n', start), utf8.size());
    const std::string paragraph = utf8.substr(start, end - start);
    for (const std::string& line : wrapPixels > 0 ? breakLines(paragraph, static_cast<float>(wrapPixels), measure)
                                                  : std::vector<std::string>{paragraph})
      lines.push_back(renderLine(fonts, line, pixelSize, color));  // null for an empty line
    start = end + 1;
  }
  const LineMetrics metrics = lineMetrics(fonts, pixelSize);
  int width = 1;
  for (SDL_Surface* line : lines) width = std::max(width, line ? line->w : 0);
  // Three lines with a skip of 20, ascent 16 and descent 4 need 2 * 20 + 16 + 4 = 60 pixels.
  const int height = std::max(1, metrics.lineSkip * static_cast<int>(lines.size() - 1) + metrics.ascent + metrics.descent);
  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i]) continue;
    if (block) {
      const int free = width - lines[i]->w;
      const int x = align == TextHAlignment::CENTER ? free / 2 : align == TextHAlignment::RIGHT ? free : 0;
      SDL_Rect at{x, metrics.lineSkip * static_cast<int>(i), lines[i]->w, lines[i]->h};
      // Without blending, the blit copies the glyph alpha unchanged into the transparent block.
      SDL_SetSurfaceBlendMode(lines[i], SDL_BLENDMODE_NONE);  // lines never overlap
      SDL_BlitSurface(lines[i], nullptr, block, &at);
    }
    // Lines are freed even when the block could not be created.
    SDL_FreeSurface(lines[i]);
  }
  return block;
}

}  // namespace

const Texture* TextCache::get(const std::string& utf8, int pixelSize, Rgba color, int wrapPixels,
                              TextHAlignment align) {
  if (utf8.empty() || pixelSize <= 0) return nullptr;
  // Every wrap width of zero or less becomes 0, so unwrapped requests share one entry.
  Key key{pixelSize, utf8, packed(color), wrapPixels > 0 ? wrapPixels : 0, static_cast<int>(align)};
  auto it = _entries.find(key);
  if (it != _entries.end()) return it->second.get();

  if (!_fonts.at(pixelSize)) return nullptr;
  SDL_Color fg{color.r, color.g, color.b, color.a};
  SDL_Surface* surface = wrapPixels > 0 || utf8.find('\n') != std::string::npos
                             ? renderBlock(_fonts, utf8, pixelSize, fg, wrapPixels, align)
                             : renderLine(_fonts, utf8, pixelSize, fg);
  if (!surface) {
    log("RENDER", "text of %zu bytes at size %d not rendered: %s", utf8.size(), pixelSize, TTF_GetError());
    return nullptr;
  }
  std::unique_ptr<Texture> texture(Texture::fromSurface(_renderer, surface));
  SDL_FreeSurface(surface);
  if (!texture) {
    log("RENDER", "text texture not created: %s", SDL_GetError());
    return nullptr;
  }
  // Clearing comes before the insert so that the new texture survives; pointers handed out earlier
  // do not.
  if (_entries.size() >= kMaxEntries) _entries.clear();
  return _entries.emplace(std::move(key), std::move(texture)).first->second.get();
}

}  // namespace engine
