// TextCache.cpp: text rendered once with SDL_ttf and kept as a texture.
#include "render/TextCache.h"

#include "base/Log.h"

namespace engine {

namespace {

uint32_t packed(Rgba c) {
  return (uint32_t{c.r} << 24) | (uint32_t{c.g} << 16) | (uint32_t{c.b} << 8) | uint32_t{c.a};
}

int ttfAlign(TextHAlignment align) {
  switch (align) {
    case TextHAlignment::CENTER: return TTF_WRAPPED_ALIGN_CENTER;
    case TextHAlignment::RIGHT: return TTF_WRAPPED_ALIGN_RIGHT;
    default: return TTF_WRAPPED_ALIGN_LEFT;
  }
}

}  // namespace

const Texture* TextCache::get(const std::string& utf8, int pixelSize, Rgba color, int wrapPixels,
                              TextHAlignment align) {
  if (utf8.empty() || pixelSize <= 0) return nullptr;
  Key key{pixelSize, utf8, packed(color), wrapPixels > 0 ? wrapPixels : 0, static_cast<int>(align)};
  auto it = _entries.find(key);
  if (it != _entries.end()) return it->second.get();

  TTF_Font* font = _fonts.at(pixelSize);
  if (!font) return nullptr;
  SDL_Color fg{color.r, color.g, color.b, color.a};
  SDL_Surface* surface = nullptr;
  if (wrapPixels > 0 || utf8.find('\n') != std::string::npos) {
    TTF_SetFontWrappedAlign(font, ttfAlign(align));
    surface = TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), fg, static_cast<Uint32>(std::max(wrapPixels, 0)));
  } else {
    surface = TTF_RenderUTF8_Blended(font, utf8.c_str(), fg);
  }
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
  if (_entries.size() >= kMaxEntries) _entries.clear();
  return _entries.emplace(std::move(key), std::move(texture)).first->second.get();
}

}  // namespace engine
