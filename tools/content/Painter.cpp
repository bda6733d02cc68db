// Painter.cpp: SDL's software renderer on a surface, SDL_ttf for text, SDL_image to encode.
#include "Painter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "render/FontMatch.h"

namespace content {

namespace {

// Draws shapes and text on a surface kScale times larger than the final picture, then shrinks and
// encodes a copy. Callers use final-picture coordinates; triangles and text are the two places
// that multiply them by kScale, and the other shapes end up in triangles, mostly by way of fan. A
// failed constructor leaves the renderer null, so ok() should be checked before drawing. Encoding
// leaves the large surface as it was, so drawing can go on afterwards.
constexpr int kScale = 2;  // supersampling factor
// 16 MiB. The memory stream cannot grow, so a picture that encodes to more than this fails.
constexpr size_t kMaxEncodedBytes = 16u << 20;

SDL_Color toSdl(Rgba c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

std::vector<uint8_t> encode(SDL_Surface* picture, bool jpeg, int quality) {
  std::vector<uint8_t> buffer(kMaxEncodedBytes);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  if (!rw || !picture) return {};
  // The 0 tells SDL_image not to close the stream, whose position is still needed below.
  const int rc = jpeg ? IMG_SaveJPG_RW(picture, rw, 0, quality) : IMG_SavePNG_RW(picture, rw, 0);
  // The write position is the encoded length; it must be read before the stream is closed.
  const Sint64 size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  if (rc != 0 || size <= 0) return {};
  buffer.resize(static_cast<size_t>(size));
  return buffer;
}

}  // namespace

Rgba mixColour(Rgba a, Rgba b, float t) {
  // The difference is taken as int, so falling channels work too: 200 to 100 at t = 0.25 gives
  // 175. Clamping t keeps the result between the two inputs, and so within a byte.
  auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * std::clamp(t, 0.0f, 1.0f))); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Rgba withAlpha(Rgba c, uint8_t a) { return {c.r, c.g, c.b, a}; }

Painter::Painter(int width, int height, Rgba clearColour) : _width(width), _height(height) {
  // RGBA32 means the bytes lie in the order R, G, B, A whatever the machine's endianness.
  _surface = SDL_CreateRGBSurfaceWithFormat(0, width * kScale, height * kScale, 32, SDL_PIXELFORMAT_RGBA32);
  if (!_surface) return;
  _renderer = SDL_CreateSoftwareRenderer(_surface);
  if (!_renderer) return;
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, clearColour.r, clearColour.g, clearColour.b, clearColour.a);
  SDL_RenderClear(_renderer);
  // Stays on for the later shapes: geometry without a texture uses the renderer's draw blend mode,
  // so translucent colours mix with what is already there.
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

Painter::~Painter() {
  for (auto& [size, f] : _fonts) TTF_CloseFont(f);
  // The renderer draws into the surface, so it is destroyed first.
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_surface) SDL_FreeSurface(_surface);
}

// Each three indices form one triangle, and SDL blends the corner colours across it, which is how
// the gradients arise. There must be a colour for every point.
void Painter::triangles(const std::vector<Point>& points, const std::vector<Rgba>& colours, const std::vector<int>& indices) {
  std::vector<SDL_Vertex> v;
  v.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    v.push_back({SDL_FPoint{points[i].x * kScale, points[i].y * kScale}, toSdl(colours[i]), SDL_FPoint{0, 0}});
  }
  SDL_RenderGeometry(_renderer, nullptr, v.data(), static_cast<int>(v.size()), indices.data(), static_cast<int>(indices.size()));
}

// The centre becomes point 0 and the outline follows from 1. Four outline points give the
// triangles 0-1-2, 0-2-3, 0-3-4 and 0-4-1, the modulo closing the shape. Each outline edge must be
// in plain view of the centre, or triangles would overlap.
void Painter::fan(const std::vector<Point>& outline, const std::vector<Rgba>& colours, Point centre, Rgba centreColour) {
  std::vector<Point> pts{centre};
  std::vector<Rgba> cols{centreColour};
  pts.insert(pts.end(), outline.begin(), outline.end());
  cols.insert(cols.end(), colours.begin(), colours.end());
  std::vector<int> idx;
  const int n = static_cast<int>(outline.size());
  for (int i = 0; i < n; ++i) {
    idx.push_back(0);
    idx.push_back(1 + i);
    idx.push_back(1 + (i + 1) % n);
  }
  triangles(pts, cols, idx);
}

void Painter::rect(float x, float y, float w, float h, Rgba top, Rgba bottom) {
  // Both ends of an edge share a colour, so the shading runs only from top to bottom.
  triangles({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, {top, top, bottom, bottom}, {0, 1, 2, 0, 2, 3});
}

void Painter::roundedRect(float x, float y, float w, float h, float radius, Rgba top, Rgba bottom) {
  // Limits the radius to half the shorter side, so corner arcs cannot cross: radius 30 on a 100 by
  // 40 box becomes 20 and gives round ends.
  radius = std::min({radius, w / 2, h / 2});
  const int steps = 12;
  std::vector<Point> outline;
  // Corner centres go clockwise from the top right, matching the angles below. The straight sides
  // need no points of their own: they join the last point of one arc to the first of the next.
  const Point corners[4] = {{x + w - radius, y + radius}, {x + w - radius, y + h - radius}, {x + radius, y + h - radius}, {x + radius, y + radius}};
  for (int c = 0; c < 4; ++c) {
    for (int s = 0; s <= steps; ++s) {
      // With y pointing down, growing angles turn clockwise. Corner 0 sweeps from -90 to 0
      // degrees, corner 1 from 0 to 90, and so on.
      const float a = static_cast<float>(M_PI) * (-0.5f + 0.5f * c + 0.5f * s / steps);
      outline.push_back({corners[c].x + radius * std::cos(a), corners[c].y + radius * std::sin(a)});
    }
  }
  std::vector<Rgba> colours;
  // The colour follows each point's height within the box, from top at y to bottom at y + h.
  for (auto& p : outline) colours.push_back(mixColour(top, bottom, (p.y - y) / h));
  fan(outline, colours, {x + w / 2, y + h / 2}, mixColour(top, bottom, 0.5f));
}

void Painter::disc(float cx, float cy, float radius, Rgba centre, Rgba rim) {
  std::vector<Point> outline;
  // 72 steps of 5 degrees. The starting point is not repeated, since fan joins the last to the
  // first.
  const int steps = 72;
  for (int s = 0; s < steps; ++s) {
    const float a = 2.0f * static_cast<float>(M_PI) * s / steps;
    outline.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
  }
  fan(outline, std::vector<Rgba>(outline.size(), rim), {cx, cy}, centre);
}

void Painter::ring(float cx, float cy, float inner, float outer, Rgba colour) {
  const int steps = 72;
  std::vector<Point> pts;
  std::vector<int> idx;
  for (int s = 0; s < steps; ++s) {
    const float a = 2.0f * static_cast<float>(M_PI) * s / steps;
    pts.push_back({cx + inner * std::cos(a), cy + inner * std::sin(a)});
    pts.push_back({cx + outer * std::cos(a), cy + outer * std::sin(a)});
    // Inner points have even indices and outer ones odd, so i and j are the inner points of this
    // step and the next. The two triangles fill the piece between them, and the last step wraps to
    // index 0.
    const int i = 2 * s, j = 2 * ((s + 1) % steps);
    idx.insert(idx.end(), {i, i + 1, j + 1, i, j + 1, j});
  }
  triangles(pts, std::vector<Rgba>(pts.size(), colour), idx);
}

void Painter::polygon(const std::vector<Point>& points, Rgba colour) {
  // The mean of the corners lies inside a convex shape, as fan needs.
  Point c{0, 0};
  for (auto& p : points) {
    c.x += p.x / static_cast<float>(points.size());
    c.y += p.y / static_cast<float>(points.size());
  }
  fan(points, std::vector<Rgba>(points.size(), colour), c, colour);
}

void Painter::line(Point a, Point b, float width, Rgba colour) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  // The lower bound avoids dividing by zero when both ends coincide.
  const float len = std::max(std::sqrt(dx * dx + dy * dy), 1e-3f);
  // A vector of half the width at right angles to the line. From (0,0) to (10,0) with width 4 it
  // is (0,2), so the strip covers y from -2 to 2 and ends flat at both points.
  const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
  polygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}, colour);
}

void Painter::diagonalWash(Rgba from, Rgba to) {
  const float w = static_cast<float>(_width), h = static_cast<float>(_height);
  // The top left corner gets from, the bottom right to, and the other two the midpoint. The
  // triangles share the edge between the first two, so the colour runs evenly along that diagonal.
  triangles({{0, 0}, {w, 0}, {w, h}, {0, h}}, {from, mixColour(from, to, 0.5f), to, mixColour(from, to, 0.5f)}, {0, 1, 2, 0, 2, 3});
}

TTF_Font* Painter::font(int pixelSize, bool japanese) {
  const int key = japanese ? -pixelSize : pixelSize;
  auto it = _fonts.find(key);
  if (it != _fonts.end()) return it->second;
  // The game's two faces, so the pictures' words look like the screens': Noto Sans for
  // Latin words, IPA P Gothic for Japanese ones; either missing, any Japanese-capable font.
  static const std::optional<engine::FontFile> fallback = engine::matchFont(engine::kJapaneseFontPattern);
  // These lookups run once per process, and their results are shared by all painters.
  static const std::optional<engine::FontFile> latin = engine::matchFamily("Noto Sans");
  static const std::optional<engine::FontFile> kana = engine::matchFamily("IPAPGothic");
  const std::optional<engine::FontFile>& chosen = japanese ? (kana ? kana : fallback) : (latin ? latin : fallback);
  TTF_Font* f = chosen ? TTF_OpenFontIndex(chosen->path.c_str(), pixelSize, chosen->index) : nullptr;
  // A failed opening is stored as null too, so it is not tried again for this size; text then
  // draws nothing.
  _fonts[key] = f;
  return f;
}

void Painter::text(const std::string& utf8, float x, float y, float size, Rgba colour, Align align, float maxWidth) {
  // A word with anything from U+3000 up (kana, kanji, full-width forms; lead bytes E3 and
  // above) is drawn whole in the Japanese face.
  const bool japanese = std::any_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE3; });
  // The font is opened at the enlarged size instead of stretching small glyphs: size 18 uses a
  // 36-pixel font.
  TTF_Font* f = font(static_cast<int>(std::lround(size * kScale)), japanese);
  if (!f || utf8.empty()) return;
  SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, utf8.c_str(), toSdl(colour));
  if (!glyphs) return;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(_renderer, glyphs);
  float w = static_cast<float>(glyphs->w), h = static_cast<float>(glyphs->h);
  // Only the width shrinks; the height stays. This comes before alignment, so centred and
  // right-aligned text is placed by its squeezed width.
  if (maxWidth > 0 && w > maxWidth * kScale) w = maxWidth * kScale;
  float left = x * kScale;
  if (align == Align::Centre) left -= w / 2;
  if (align == Align::Right) left -= w;
  const SDL_FRect dst{left, y * kScale, w, h};
  if (tex) {
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(_renderer, tex, nullptr, &dst);
    SDL_DestroyTexture(tex);
  }
  SDL_FreeSurface(glyphs);
}

SDL_Surface* Painter::downsampled() {
  // SDL may still hold queued drawing commands; without the flush the latest shapes could be
  // absent from the surface read below.
  SDL_RenderFlush(_renderer);
  // SDL_SoftStretchLinear needs both surfaces in the same format. The caller owns the returned
  // surface and must free it.
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_RGBA32);
  if (out && SDL_SoftStretchLinear(_surface, nullptr, out, nullptr) != 0) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  return out;
}

std::vector<uint8_t> Painter::encodePng() {
  SDL_Surface* pic = downsampled();
  // encode turns a null picture into an empty result, so a failed downsampling needs no check
  // here. The quality of 0 is not used for PNG.
  auto bytes = encode(pic, false, 0);
  if (pic) SDL_FreeSurface(pic);
  return bytes;
}

std::vector<uint8_t> Painter::encodeJpeg(int quality) {
  SDL_Surface* pic = downsampled();
  auto bytes = encode(pic, true, quality);
  if (pic) SDL_FreeSurface(pic);
  return bytes;
}

}  // namespace content
