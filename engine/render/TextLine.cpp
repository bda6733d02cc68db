// TextLine.cpp: runs measured with TTF_SizeUTF8 and drawn with TTF_RenderUTF8_Blended.
#include "render/TextLine.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "base/Log.h"
#include "render/FontRuns.h"

namespace engine {

namespace {

// Splits a line into runs by font face, then measures or draws them side by side. lineMetrics
// takes the largest extents over both faces, so the line height does not depend on which
// characters occur. lineWidth sums the run advances, and renderLine places each run's surface by
// the same advances on a common baseline, then merges them into one surface. With a single face,
// one run covers the whole text.
std::vector<FontRun> runsOf(FontCache& fonts, const std::string& utf8) {
  if (fonts.single()) return {{0, utf8.size(), FontFace::Japanese}};
  return splitFontRuns(utf8, [&fonts](char32_t c) { return fonts.latinHas(c); });
}

}  // namespace

LineMetrics lineMetrics(FontCache& fonts, int pixelSize) {
  LineMetrics m;
  for (FontFace face : {FontFace::Latin, FontFace::Japanese}) {
    TTF_Font* font = fonts.at(pixelSize, face);
    if (!font) continue;
    m.ascent = std::max(m.ascent, TTF_FontAscent(font));
    // SDL_ttf reports descent as a negative number, so it is negated to become a distance below
    // the baseline.
    m.descent = std::max(m.descent, -TTF_FontDescent(font));
    m.lineSkip = std::max(m.lineSkip, TTF_FontLineSkip(font));
  }
  // Keeps stacked lines from overlapping: ascent 22 from one face and descent 6 from the other
  // raise a skip of 26 to 28.
  m.lineSkip = std::max(m.lineSkip, m.ascent + m.descent);
  return m;
}

int lineWidth(FontCache& fonts, const std::string& utf8, int pixelSize) {
  int width = 0;
  for (const FontRun& run : runsOf(fonts, utf8)) {
    TTF_Font* font = fonts.at(pixelSize, run.face);
    if (!font) return -1;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, utf8.substr(run.offset, run.length).c_str(), &w, &h) == 0) width += w;
  }
  return width;
}

SDL_Surface* renderLine(FontCache& fonts, const std::string& utf8, int pixelSize, SDL_Color color) {
  if (utf8.empty()) return nullptr;
  if (fonts.single()) {
    TTF_Font* font = fonts.at(pixelSize);
    return font ? TTF_RenderUTF8_Blended(font, utf8.c_str(), color) : nullptr;
  }
  const LineMetrics metrics = lineMetrics(fonts, pixelSize);
  struct Piece {
    SDL_Surface* surface;
    int x, y;
  };
  std::vector<Piece> pieces;
  int x = 0, right = 0;
  for (const FontRun& run : runsOf(fonts, utf8)) {
    TTF_Font* font = fonts.at(pixelSize, run.face);
    const std::string text = utf8.substr(run.offset, run.length);
    SDL_Surface* surface = font ? TTF_RenderUTF8_Blended(font, text.c_str(), color) : nullptr;
    // The merge loop below reads pixels as 32-bit values with alpha in the top byte, so other
    // formats are converted first.
    if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(surface);
      surface = converted;
    }
    if (!surface) continue;
    // Lowers the face with the smaller ascent: with a line ascent of 22, a face of ascent 20
    // starts at row 2.
    pieces.push_back({surface, x, metrics.ascent - TTF_FontAscent(font)});
    // A surface can be wider than its advance, so the right edge is tracked apart from x to avoid
    // cutting off the last glyph.
    right = std::max(right, x + surface->w);
    int w = 0, h = 0;
    x += TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 ? w : surface->w;
  }
  SDL_Surface* line = nullptr;
  if (!pieces.empty()) {
    line = SDL_CreateRGBSurfaceWithFormat(0, std::max(right, 1), std::max(metrics.ascent + metrics.descent, 1), 32,
                                          SDL_PIXELFORMAT_ARGB8888);
    if (!line) log("RENDER", "text line surface not created: %s", SDL_GetError());
  }
  const Uint32 rgb = (Uint32{color.r} << 16) | (Uint32{color.g} << 8) | Uint32{color.b};
  for (const Piece& piece : pieces) {
    SDL_Surface* src = piece.surface;
    // Every run has the same colour, so where two runs' edges overlap the union of
    // their coverage is the larger alpha.
    for (int row = 0; line && row < src->h; ++row) {
      const int y = piece.y + row;
      if (y < 0 || y >= line->h) continue;
      const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + row * src->pitch);
      auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(line->pixels) + y * line->pitch);
      for (int col = 0; col < src->w && piece.x + col < line->w; ++col) {
        const Uint32 alpha = std::max(from[col] >> 24, to[piece.x + col] >> 24);
        // Just the alpha comes from the pieces; the colour is written anew for each pixel touched.
        to[piece.x + col] = (alpha << 24) | rgb;
      }
    }
    SDL_FreeSurface(src);
  }
  return line;
}

}  // namespace engine
