// FontMetrics.cpp: the installed text measurer and the fixed-width fallback.
#include "render/FontMetrics.h"

namespace engine {

namespace {
FixedWidthFontMetrics gFallback;
FontMetrics* gInstalled = nullptr;
}  // namespace

// Looked up on each call, so a later set() takes effect for the next measurement.
FontMetrics& FontMetrics::get() { return gInstalled ? *gInstalled : gFallback; }

void FontMetrics::set(FontMetrics* metrics) { gInstalled = metrics; }

float FixedWidthFontMetrics::measureWidth(const std::string& utf8, float fontSize) {
  float width = 0.0f;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the sequence length; a stray continuation byte counts as 1, so the loop
    // still advances. At font size 20, "a" (1 byte) adds 10, "é" (2 bytes) 10 and "漢" (3 bytes)
    // 20: 40 in all.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    width += (len >= 3 ? 1.0f : 0.5f) * fontSize;
    i += len;
  }
  return width;
}

float FixedWidthFontMetrics::lineHeight(float fontSize) { return 1.25f * fontSize; }

}  // namespace engine
