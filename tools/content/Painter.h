// Painter.h: draws shapes, gradients and text into an offscreen picture and encodes it as PNG or JPEG.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Renderer;
typedef struct _TTF_Font TTF_Font;

namespace content {

struct Rgba {
  uint8_t r, g, b, a = 255;
};

Rgba mixColour(Rgba a, Rgba b, float t);
Rgba withAlpha(Rgba c, uint8_t a);

struct Point {
  float x, y;
};

enum class Align { Left, Centre, Right };

// Draws at twice the size and filters down when the picture is taken, so edges are smooth.
// Coordinates are in pixels of the final picture. One Painter per thread.
class Painter {
 public:
  Painter(int width, int height, Rgba clearColour);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  bool ok() const { return _renderer != nullptr; }
  int width() const { return _width; }
  int height() const { return _height; }

  // Shapes filled with a vertical gradient from `top` to `bottom` (the same colour for a plain fill).
  void rect(float x, float y, float w, float h, Rgba top, Rgba bottom);
  void roundedRect(float x, float y, float w, float h, float radius, Rgba top, Rgba bottom);
  // A disc shading from `centre` at its middle to `rim` at its edge.
  void disc(float cx, float cy, float radius, Rgba centre, Rgba rim);
  void ring(float cx, float cy, float inner, float outer, Rgba colour);
  void polygon(const std::vector<Point>& points, Rgba colour);  // convex
  void line(Point a, Point b, float width, Rgba colour);
  // Horizontal gradient across the whole picture's width between two colours.
  void diagonalWash(Rgba from, Rgba to);

  // UTF-8 text with its baseline box's top at y, in the game's Latin or Japanese face.
  // maxWidth > 0 squeezes the text horizontally to fit.
  void text(const std::string& utf8, float x, float y, float size, Rgba colour, Align align, float maxWidth = 0.0f);

  std::vector<uint8_t> encodePng();
  std::vector<uint8_t> encodeJpeg(int quality);

 private:
  void triangles(const std::vector<Point>& points, const std::vector<Rgba>& colours, const std::vector<int>& indices);
  void fan(const std::vector<Point>& outline, const std::vector<Rgba>& colours, Point centre, Rgba centreColour);
  TTF_Font* font(int pixelSize, bool japanese);  // cached by size, the Japanese face under -size
  SDL_Surface* downsampled();

  int _width;
  int _height;
  SDL_Surface* _surface = nullptr;
  SDL_Renderer* _renderer = nullptr;
  std::map<int, TTF_Font*> _fonts;
};

}  // namespace content
