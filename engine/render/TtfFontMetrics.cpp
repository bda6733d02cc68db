// TtfFontMetrics.cpp: measurement through TextLine at the nearest whole pixel size.
#include "render/TtfFontMetrics.h"

#include <algorithm>
#include <cmath>

#include "render/TextLine.h"

namespace engine {

namespace {
// Measures text at a whole pixel size of at least 1 and scales the result back, so 12.4 is
// measured at 12 and multiplied by 12.4 / 12. If the font has no such size, the fallback answers
// for the unrounded size.
int pixelSizeFor(float fontSize) { return std::max(1, static_cast<int>(std::lround(fontSize))); }
}  // namespace

float TtfFontMetrics::measureWidth(const std::string& utf8, float fontSize) {
  if (fontSize <= 0.0f || utf8.empty()) return 0.0f;
  int size = pixelSizeFor(fontSize);
  if (!_fonts.at(size)) return _fallback.measureWidth(utf8, fontSize);
  int widest = 0;
  size_t start = 0;
  while (start <= utf8.size()) {
    size_t end = utf8.find('\n', start);
    if (end == std::string::npos) end = utf8.size();
    if (end > start) widest = std::max(widest, lineWidth(_fonts, utf8.substr(start, end - start), size));
    // For the last line end is the text's length, so this steps past it and ends the loop.
    start = end + 1;
  }
  return static_cast<float>(widest) * fontSize / static_cast<float>(size);
}

float TtfFontMetrics::lineHeight(float fontSize) {
  if (fontSize <= 0.0f) return 0.0f;
  int size = pixelSizeFor(fontSize);
  if (!_fonts.at(size)) return _fallback.lineHeight(fontSize);
  return static_cast<float>(lineMetrics(_fonts, size).lineSkip) * fontSize / static_cast<float>(size);
}

}  // namespace engine
