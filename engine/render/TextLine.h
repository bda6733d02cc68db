// TextLine.h: one line of text measured and drawn run by run (FontRuns) in the
// faces of a FontCache, every run on one baseline. With one face the line is one run.
// Main thread only.
#pragma once

#include <SDL.h>

#include <string>

#include "render/FontCache.h"

namespace engine {

struct LineMetrics {
  int ascent = 0;    // pixels above the baseline, the larger of the faces'
  int descent = 0;   // pixels below it
  int lineSkip = 0;  // baseline to baseline
};

LineMetrics lineMetrics(FontCache& fonts, int pixelSize);
// Advance width in pixels; -1 when no face opens at that size.
int lineWidth(FontCache& fonts, const std::string& utf8, int pixelSize);
// The line drawn (ARGB, transparent around the glyphs; caller frees), as high as
// lineMetrics' ascent + descent; null for an empty line or when it cannot be drawn.
SDL_Surface* renderLine(FontCache& fonts, const std::string& utf8, int pixelSize, SDL_Color color);

}  // namespace engine
