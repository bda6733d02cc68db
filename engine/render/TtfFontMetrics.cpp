// TtfFontMetrics.cpp: measurement through TTF_SizeUTF8 at the nearest whole pixel size.
#include "render/TtfFontMetrics.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
int pixelSizeFor(float fontSize) { return std::max(1, static_cast<int>(std::lround(fontSize))); }
}  // namespace

float TtfFontMetrics::measureWidth(const std::string& utf8, float fontSize) {
  if (fontSize <= 0.0f || utf8.empty()) return 0.0f;
  int size = pixelSizeFor(fontSize);
  TTF_Font* font = _fonts.at(size);
  if (!font) return _fallback.measureWidth(utf8, fontSize);
  int widest = 0;
  size_t start = 0;
  while (start <= utf8.size()) {
    size_t end = utf8.find('\n', start);
    if (end == std::string::npos) end = utf8.size();
    std::string line = utf8.substr(start, end - start);
    int w = 0, h = 0;
    if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
    start = end + 1;
  }
  return static_cast<float>(widest) * fontSize / static_cast<float>(size);
}

float TtfFontMetrics::lineHeight(float fontSize) {
  if (fontSize <= 0.0f) return 0.0f;
  int size = pixelSizeFor(fontSize);
  TTF_Font* font = _fonts.at(size);
  if (!font) return _fallback.lineHeight(fontSize);
  return static_cast<float>(TTF_FontLineSkip(font)) * fontSize / static_cast<float>(size);
}

}  // namespace engine
