// NodePainter.cpp: looks, pictures and text of one node on the 2-D or the projected path.
#include "render/NodePainter.h"

#include <algorithm>
#include <cmath>

#include "render/MeshBuilder.h"
#include "base/Log.h"
#include "render/ProjectionView.h"

namespace engine {

namespace {

// Products are computed as int, so they can't overflow, and the added 127 rounds to nearest. A
// factor of 255 leaves the other value unchanged; 128 times 128 gives 16511 / 255 = 64.
uint8_t times(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

Fill fillOf(const Look& look, Rgba from, Rgba to) {
  switch (look.gradient) {
    case Look::Gradient::Vertical: return Fill::linear(from, to, 90.0f);  // fill at the bottom
    case Look::Gradient::Horizontal: return Fill::linear(from, to, 0.0f);  // fill at the left
    default: return Fill::solid(from);
  }
}

// The tolerance is absolute up to 1 and relative to b above it: b = 2000 accepts a difference of
// 0.2. NaN is never near.
bool near(float a, float b) { return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(b)); }

}  // namespace

// Compares vp with the matrix forDesign builds at its default field of view. A camera with another
// field of view fails even if it frames the plane equally, and its nodes are then projected.
bool NodePainter::seesDesignPlane(const Mat4& vp, float designWidth, float designHeight) {
  Mat4 design = ProjectionView::forDesign(designWidth, designHeight).viewProjection();
  // Only the x, y and w rows decide where a point lands; the depth row (planes) does not.
  for (int row : {0, 1, 3}) {
    for (int col = 0; col < 4; ++col) {
      if (!near(vp.m[col * 4 + row], design.m[col * 4 + row])) return false;
    }
  }
  return true;
}

// Call before setNode, which combines this matrix with the node's world; a node already set keeps
// its old _toClip.
void NodePainter::setCamera(const Mat4& viewProjection, bool designPlane) {
  _viewProjection = viewProjection;
  _designPlane = designPlane;
}

// Only one of _affine and _toClip is refreshed here; the other keeps the value of an earlier node,
// so every user has to check _flat first.
void NodePainter::setNode(Node& node, const Mat4& world) {
  _node = &node;
  _world = world;
  _flat = _designPlane && flat();
  if (_flat) {
    // Matrices are column-major: x' = m[0] * x + m[4] * y + m[12], and y' likewise from m[1], m[5]
    // and m[13]. The z column drops out because local points have z = 0.
    _affine.a = _world.m[0];
    _affine.b = _world.m[1];
    _affine.c = _world.m[4];
    _affine.d = _world.m[5];
    _affine.tx = _world.m[12];
    _affine.ty = _world.m[13];
  } else {
    _toClip = _viewProjection * _world;
  }
  _opacity = static_cast<float>(node.getDisplayedOpacity()) / 255.0f;
  _color = node.getDisplayedColor();
}

bool NodePainter::flat() const {
  // Points of the node's z = 0 plane stay on the design plane: no depth, no projective part.
  const auto& m = _world.m;
  // Exact comparison is enough: a transform that misses by a rounding error just takes the
  // projected path. The third column is not tested, as it only multiplies z.
  return m[2] == 0.0f && m[6] == 0.0f && m[14] == 0.0f && m[3] == 0.0f && m[7] == 0.0f && m[15] == 1.0f;
}

// The displayed colour scales red, green and blue, while alpha comes from c and is then scaled by
// the opacity. A red of 200 under a displayed 128 becomes 100.
Rgba NodePainter::tint(const Color4B& c) const {
  Rgba t{times(c.r, _color.r), times(c.g, _color.g), times(c.b, _color.b), c.a};
  return t.withOpacity(_opacity);
}

void NodePainter::drawMesh(const Mesh& mesh, const Texture* texture) {
  if (_flat) _canvas.drawMesh(mesh, _affine, texture);
  else _canvas.drawMesh3D(mesh, _toClip, texture);
}

void NodePainter::drawLook(const Look& look, const RectF& r) {
  if (look.kind == Look::Kind::Picture) {
    drawPicture(look.picture, r);
    return;
  }
  // Colour and opacity of the node go into the fill here, so the mesh needs no further tint when
  // drawn.
  Fill fill = fillOf(look, tint(look.fill), tint(look.gradientTo));
  // Curves get enough segments for their size on screen; a projected one is sized as if flat.
  Affine2D scaleOnly = _flat ? _affine : Affine2D{};
  float outer = std::min(r.w, r.h) / 2.0f;
  // _scratch is shared by all looks; without the clear, the shapes of the previous call would be
  // drawn again, since the builder appends.
  _scratch.clear();
  switch (look.kind) {
    case Look::Kind::Rectangle: MeshBuilder::addRect(_scratch, r, fill); break;
    // segmentsFor counts a full circle and the builder wants a quarter, hence the division: 20
    // gives 5, and 6 gives 1, raised to 2.
    case Look::Kind::RoundedRectangle:
      MeshBuilder::addRoundedRect(_scratch, r, look.cornerRadius, fill,
                                  std::max(2, _canvas.segmentsFor(scaleOnly, look.cornerRadius) / 4));
      break;
    case Look::Kind::Circle:
      MeshBuilder::addCircle(_scratch, {r.x + r.w / 2, r.y + r.h / 2}, outer, fill, _canvas.segmentsFor(scaleOnly, outer));
      break;
    case Look::Kind::Ring:
      // A thickness above the outer radius makes the inner one negative; addRing clamps it to 0,
      // which leaves a full disc.
      MeshBuilder::addRing(_scratch, {r.x + r.w / 2, r.y + r.h / 2}, outer, outer - look.thickness, fill,
                           _canvas.segmentsFor(scaleOnly, outer));
      break;
    case Look::Kind::Heart:
      MeshBuilder::addHeart(_scratch, r, look.thickness, fill, _canvas.segmentsFor(scaleOnly, outer));
      break;
    case Look::Kind::Star: MeshBuilder::addStar(_scratch, r, look.thickness, fill); break;
    case Look::Kind::Tick: MeshBuilder::addTick(_scratch, r, look.thickness, fill, 12); break;
    // The ellipse spans the whole rect, so its longer half-axis sets the segment count, not outer.
    case Look::Kind::Glow:
      MeshBuilder::addGlow(_scratch, r, fill, _canvas.segmentsFor(scaleOnly, std::max(r.w, r.h) / 2.0f));
      break;
    default: return;
  }
  drawMesh(_scratch, nullptr);
}

void NodePainter::drawTexture(const Texture* texture, const RectF& rect, Rgba t, const RectF& uv) {
  if (!texture) return;
  if (_flat) _canvas.drawTexture(_affine, *texture, rect, t, 1.0f, uv);
  else _canvas.drawTexture3D(_toClip, *texture, rect, t, 1.0f, uv);
}

void NodePainter::drawPicturePart(const std::string& name, const RectF& rect, const RectF& source) {
  const Texture* texture = _renderer.textures().get(name);
  if (!texture || rect.w <= 0.0f || rect.h <= 0.0f) return;
  float texW = static_cast<float>(texture->width()), texH = static_cast<float>(texture->height());
  float srcW = source.w > 0.0f ? source.w : texW, srcH = source.h > 0.0f ? source.h : texH;
  // One quad per repetition of the picture: SDL_RenderGeometry does not wrap texture coordinates.
  float tilesX = std::ceil((source.x + srcW) / texW) - std::floor(source.x / texW);
  // Counts the picture boundaries touched, not the size ratio: with texH 64, a source from 32 to
  // 96 is one picture high but covers 2 tiles.
  float tilesY = std::ceil((source.y + srcH) / texH) - std::floor(source.y / texH);
  if (tilesX * tilesY > kMaxTiles) {
    log("RENDER", "picture %s repeated %.0f times: not drawn", name.c_str(), tilesX * tilesY);
    return;
  }
  Rgba t = tint(Color4B::WHITE);
  int quads = 0;  // float steps on huge coordinates could stall; the count bounds the walk
  for (float sy = source.y; sy < source.y + srcH && quads <= kMaxTiles;) {
    // Each row ends at the next picture boundary or the end of the source. From 32 to 96 with texH
    // 64, the rows are 32..64 and 64..96.
    float rowEnd = std::min(source.y + srcH, (std::floor(sy / texH) + 1.0f) * texH);
    for (float sx = source.x; sx < source.x + srcW && ++quads <= kMaxTiles;) {
      float colEnd = std::min(source.x + srcW, (std::floor(sx / texW) + 1.0f) * texW);
      // Subtracting the floor keeps the start within the picture for negative sources too: sx =
      // -16 with texW 64 gives -0.25 + 1 = 0.75.
      float u0 = sx / texW - std::floor(sx / texW), v0 = sy / texH - std::floor(sy / texH);
      RectF uv{u0, v0, (colEnd - sx) / texW, (rowEnd - sy) / texH};
      // Source rows run down from the top; the node's y runs up.
      float x0 = rect.x + (sx - source.x) / srcW * rect.w, x1 = rect.x + (colEnd - source.x) / srcW * rect.w;
      // Edges are derived from source offsets rather than summed up, so neighbouring quads share
      // exactly the same edge and leave no seam.
      float yTop = rect.y + rect.h - (sy - source.y) / srcH * rect.h;
      float yBottom = rect.y + rect.h - (rowEnd - source.y) / srcH * rect.h;
      drawTexture(texture, {x0, yBottom, x1 - x0, yTop - yBottom}, t, uv);
      sx = colEnd;
    }
    sy = rowEnd;
  }
}

void NodePainter::drawPicture(const std::string& name, const RectF& rect) {
  drawTexture(_renderer.textures().get(name), rect, tint(Color4B::WHITE));
}

TextImage NodePainter::drawText(const std::string& utf8, float fontSize, const Color4B& color, float x, float y,
                                float wrapWidth, TextHAlignment align) {
  // Rendered in the text colour (the cache key); node colour and opacity modulate it.
  TextImage image = _renderer.textImage(utf8, fontSize, {color.r, color.g, color.b, color.a}, wrapWidth, align);
  // White, because the image already contains the text colour; tinting with color again would
  // apply it twice.
  Rgba modulate = tint({255, 255, 255, 255});
  drawTexture(image.texture, {x, y, image.width, image.height}, modulate);
  return image;
}

// Pushes a clip even when there are no bounds, so each pushClip still pairs with one popClip. The
// clip is an upright box: for a rotated node it also admits what lies between the rectangle and
// its bounds.
void NodePainter::pushClip(const RectF& local) {
  // Behind the eye nothing of it shows: an empty clip.
  _canvas.pushClip(Affine2D{}, designBounds(local).value_or(RectF{}));
}

void NodePainter::popClip() { _canvas.popClip(); }

// Takes the box around the four transformed corners. On the flat path world coordinates already
// are design coordinates; otherwise a single corner at or behind the eye yields none for the whole
// rectangle.
std::optional<RectF> NodePainter::designBounds(const RectF& r) const {
  const Point2 local[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}};
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (int i = 0; i < 4; ++i) {
    Point2 p;
    if (_flat) {
      p = _affine.apply(local[i]);
    } else {
      auto projected = clipToDesign(clipOf(_toClip, local[i].x, local[i].y),
                                    _canvas.viewport().designWidth(), _canvas.viewport().designHeight());
      if (!projected) return std::nullopt;
      p = *projected;
    }
    // The first corner seeds the bounds; starting from the zeros would stretch every box to the
    // origin.
    x0 = i ? std::min(x0, p.x) : p.x;
    x1 = i ? std::max(x1, p.x) : p.x;
    y0 = i ? std::min(y0, p.y) : p.y;
    y1 = i ? std::max(y1, p.y) : p.y;
  }
  return RectF{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
