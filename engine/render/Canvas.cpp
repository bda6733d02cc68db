// Canvas.cpp: batching of transformed meshes into SDL_RenderGeometry calls, and clipping.
#include "render/Canvas.h"

#include <algorithm>
#include <cmath>

#include "render/MeshBuilder.h"
#include "render/ProjectionView.h"

namespace engine {

namespace {

// Turns meshes, shapes and pictures into SDL draw calls, joining neighbours that share texture and
// blend mode. Between begin() and end(), draw methods map vertices to pixels and append them to
// _vertices and _indices; use() flushes when the texture or blending changes. Whatever bypasses
// the batch, such as opaque boxes and turned or tilted pictures on the software renderer, or
// changes the clip, must flush first to keep the drawing order. Clips form a stack that starts
// with the design area and narrows with each push; an empty intersection has zero width or height.
PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

Canvas::Canvas(SDL_Renderer* renderer) : _renderer(renderer), _blendScratch(renderer) {
  // SDL's software triangle fill samples every pixel through barycentric weights, and
  // blends or tints through its slowest path; its blits are several times cheaper.
  // A GPU fills triangles for free and filters, so it keeps the plain batches.
  SDL_RendererInfo info;
  // info is filled only when the query succeeds, so its flags are read last; a null renderer
  // counts as not software.
  _software = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void Canvas::begin(const Viewport& viewport) {
  _viewport = viewport;
  _designToPixel = viewport.designToPixel();
  _vertices.clear();
  _indices.clear();
  _texture = nullptr;
  _blend = true;
  _drawCalls = 0;
  // The design area is the bottom of the stack, so _clips.back() is valid from here on.
  _clips.assign(1, viewport.designArea());
  applyClip();
}

void Canvas::end() {
  // Must come before the clip is lifted, or the last batch would be drawn outside it.
  flush();
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

void Canvas::use(const Texture* texture, const Mesh& mesh, float opacity) {
  // Blending is skipped only when texture, opacity and every vertex are opaque; one see-through
  // vertex is enough to turn it on.
  bool blend = (texture && !texture->isOpaque()) || opacity < 1.0f ||
               std::any_of(mesh.vertices.begin(), mesh.vertices.end(), [](const MeshVertex& v) { return v.color.a < 255; });
  SDL_Texture* sdl = texture ? texture->sdl() : nullptr;
  if (sdl != _texture || blend != _blend) {
    // flush() draws with _texture and _blend, so the waiting geometry must go out before they
    // change.
    flush();
    _texture = sdl;
    _blend = blend;
  }
}

void Canvas::flush() {
  if (_indices.empty()) return;
  SDL_BlendMode mode = _blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  // Without a texture SDL_RenderGeometry follows the renderer's draw blend mode, so the mode is
  // set there instead.
  if (_texture) SDL_SetTextureBlendMode(_texture, mode);
  else SDL_SetRenderDrawBlendMode(_renderer, mode);
  SDL_RenderGeometry(_renderer, _texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                     static_cast<int>(_indices.size()));
  ++_drawCalls;
  _vertices.clear();
  _indices.clear();
}

void Canvas::applyClip() {
  const PixelRect& c = _clips.back();
  SDL_Rect rect{c.x, c.y, c.w, c.h};
  SDL_RenderSetClipRect(_renderer, &rect);
}

void Canvas::pushVertex(float px, float py, const MeshVertex& v, float opacity) {
  Rgba c = v.color.withOpacity(opacity);
  _vertices.push_back({{px, py}, {c.r, c.g, c.b, c.a}, {v.u, v.v}});
}

void Canvas::drawMesh(const Mesh& mesh, const Affine2D& toDesign, const Texture* texture, float opacity) {
  if (mesh.indices.empty() || opacity <= 0.0f || _clips.back().w == 0 || _clips.back().h == 0) return;
  Affine2D toPixel = _designToPixel * toDesign;
  if (!texture && fillOpaqueBox(mesh, toPixel, opacity)) return;
  use(texture, mesh, opacity);
  // Mesh indices count from the mesh's own first vertex: with 40 vertices waiting, index 2 becomes
  // 42.
  int base = static_cast<int>(_vertices.size());
  for (const MeshVertex& v : mesh.vertices) {
    Point2 p = toPixel.apply(v.x, v.y);
    pushVertex(p.x, p.y, v, opacity);
  }
  for (int index : mesh.indices) _indices.push_back(base + index);
}

bool Canvas::fillOpaqueBox(const Mesh& mesh, const Affine2D& toPixel, float opacity) {
  // SDL's software renderer blends every pixel of an untextured rectangle even
  // when it is opaque; a full-screen background then costs more than the rest.
  if (mesh.vertices.size() != 4 || mesh.indices.size() != 6 || opacity < 1.0f || toPixel.b != 0.0f ||
      toPixel.c != 0.0f) {
    return false;
  }
  Rgba c = mesh.vertices[0].color;
  if (c.a != 255 || std::any_of(mesh.vertices.begin(), mesh.vertices.end(), [c](const MeshVertex& v) { return !(v.color == c); })) {
    return false;
  }
  float x0 = mesh.vertices[0].x, x1 = x0, y0 = mesh.vertices[0].y, y1 = y0;
  for (const MeshVertex& v : mesh.vertices) {
    x0 = std::min(x0, v.x);
    x1 = std::max(x1, v.x);
    y0 = std::min(y0, v.y);
    y1 = std::max(y1, v.y);
  }
  // Four distinct corners of the bounds, and nothing else: a box.
  int corners = 0;
  for (const MeshVertex& v : mesh.vertices) {
    if ((v.x != x0 && v.x != x1) || (v.y != y0 && v.y != y1)) return false;
    // Each corner sets its own bit: (0, 0), (10, 0), (0, 5) and (10, 5) set bits 0 to 3 and give
    // 0xF. A repeated corner leaves a bit unset and the mesh is refused.
    corners |= 1 << ((v.x == x1 ? 1 : 0) + (v.y == y1 ? 2 : 0));
  }
  if (corners != 0xF || x0 == x1 || y0 == y1) return false;
  flush();
  Point2 a = toPixel.apply(x0, y0), b = toPixel.apply(x1, y1);
  SDL_FRect rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, 255);
  SDL_RenderFillRectF(_renderer, &rect);
  ++_drawCalls;
  return true;
}

void Canvas::drawMesh3D(const Mesh& mesh, const Mat4& toClip, const Texture* texture, float opacity) {
  if (mesh.indices.empty() || opacity <= 0.0f || _clips.back().w == 0 || _clips.back().h == 0) return;
  use(texture, mesh, opacity);
  // Maps each mesh vertex to its place in the batch; -1 marks one that clipToDesign() gave no
  // position.
  _projectedIndex.assign(mesh.vertices.size(), -1);
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const MeshVertex& v = mesh.vertices[i];
    auto design = clipToDesign(clipOf(toClip, v.x, v.y), _viewport.designWidth(), _viewport.designHeight());
    if (!design) continue;
    Point2 p = _designToPixel.apply(*design);
    _projectedIndex[i] = static_cast<int>(_vertices.size());
    pushVertex(p.x, p.y, v, opacity);
  }
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    int a = _projectedIndex[mesh.indices[t]], b = _projectedIndex[mesh.indices[t + 1]];
    int c = _projectedIndex[mesh.indices[t + 2]];
    // A triangle that lost a corner is dropped whole, not cut at the edge.
    if (a < 0 || b < 0 || c < 0) continue;
    _indices.insert(_indices.end(), {a, b, c});
  }
}

void Canvas::fillRect(const Affine2D& toDesign, const RectF& rect, const Fill& fill, float opacity) {
  // One mesh is reused by all the shape methods to keep its memory. drawMesh() copies what it
  // needs into the batch, so clearing it on the next call is fine.
  _scratch.clear();
  MeshBuilder::addRect(_scratch, rect, fill);
  drawMesh(_scratch, toDesign, nullptr, opacity);
}

void Canvas::fillRoundedRect(const Affine2D& toDesign, const RectF& rect, float radius, const Fill& fill,
                             float opacity) {
  _scratch.clear();
  // The count is for a full circle and a corner is a quarter of it: 32 segments give 8 per corner,
  // and small radii still get 2.
  MeshBuilder::addRoundedRect(_scratch, rect, radius, fill, std::max(2, segmentsFor(toDesign, radius) / 4));
  drawMesh(_scratch, toDesign, nullptr, opacity);
}

void Canvas::fillCircle(const Affine2D& toDesign, Point2 center, float radius, const Fill& fill, float opacity) {
  _scratch.clear();
  MeshBuilder::addCircle(_scratch, center, radius, fill, segmentsFor(toDesign, radius));
  drawMesh(_scratch, toDesign, nullptr, opacity);
}

void Canvas::fillRing(const Affine2D& toDesign, Point2 center, float outerRadius, float innerRadius,
                      const Fill& fill, float opacity) {
  _scratch.clear();
  // The outer edge decides the count, since its larger radius needs more segments to look round.
  MeshBuilder::addRing(_scratch, center, outerRadius, innerRadius, fill, segmentsFor(toDesign, outerRadius));
  drawMesh(_scratch, toDesign, nullptr, opacity);
}

void Canvas::drawTexture(const Affine2D& toDesign, const Texture& texture, const RectF& dest, Rgba tint,
                         float opacity, const RectF& uv) {
  _scratch.clear();
  MeshBuilder::addTexturedGrid(_scratch, dest, uv, tint, 1, 1);
  // When drawTurned() declines, the quad in _scratch is untouched and goes through the normal
  // batch.
  if (_software && opacity > 0.0f && drawTurned(_scratch, toDesign, texture, tint.withOpacity(opacity))) return;
  drawMesh(_scratch, toDesign, &texture, opacity);
}

bool Canvas::drawTurned(const Mesh& quad, const Affine2D& toDesign, const Texture& texture, Rgba color) {
  Affine2D toPixel = _designToPixel * toDesign;
  if (toPixel.b == 0.0f && toPixel.c == 0.0f) return false;  // upright: SDL blits it as a rectangle
  if (texture.isOpaque() && color == Rgba{}) return false;     // SDL's triangle fill copies it directly
  if (_clips.back().w == 0 || _clips.back().h == 0) return true;
  _turned.clear();
  for (const MeshVertex& v : quad.vertices) {
    Point2 p = toPixel.apply(v.x, v.y);
    _turned.push_back({{p.x, p.y}, {color.r, color.g, color.b, color.a}, {v.u, v.v}});
  }
  flush();  // keeps the drawing order
  // Without a scratch target nothing was drawn, and drawTexture() falls back to the batch; the
  // flush above has changed no order.
  if (!_blendScratch.fillTriangles(texture.sdl(), _turned, quad.indices, color, _clips.back())) return false;
  ++_drawCalls;
  return true;
}

void Canvas::drawTexture3D(const Mat4& toClip, const Texture& texture, const RectF& dest, Rgba tint,
                           float opacity, const RectF& uv) {
  const float cornerW[4] = {clipOf(toClip, dest.x, dest.y).w, clipOf(toClip, dest.x + dest.w, dest.y).w,
                            clipOf(toClip, dest.x, dest.y + dest.h).w,
                            clipOf(toClip, dest.x + dest.w, dest.y + dest.h).w};
  // cornerW: bottom-left, bottom-right, top-left, top-right. Depth varies linearly over the
  // quad, so a picture tipped about the x axis needs rows only, one turned about y columns only.
  int cols = std::max(perspectiveCellsFor(cornerW[0], cornerW[1]), perspectiveCellsFor(cornerW[2], cornerW[3]));
  int rows = std::max(perspectiveCellsFor(cornerW[0], cornerW[2]), perspectiveCellsFor(cornerW[1], cornerW[3]));
  // SDL interpolates texture coordinates in fixed point: across very long
  // triangles a straight edge of the picture wobbles, so the other side is cut too.
  cols = std::max(cols, rows / 2);
  // Neither count stays below half the other: 1 column by 20 rows becomes 10 by 20, while 1 by 1
  // stays as it is.
  rows = std::max(rows, cols / 2);
  if (opacity <= 0.0f || _clips.back().w == 0 || _clips.back().h == 0) return;
  // A one-row picture goes straight to the grid, as does one that TiltedRows::plan() turns down.
  if (rows > 1 && _software && copyRows(toClip, texture, dest, tint.withOpacity(opacity), uv)) return;
  _scratch.clear();
  MeshBuilder::addTexturedGrid(_scratch, dest, uv, tint, cols, rows, MeshBuilder::Split::Projected);
  drawMesh3D(_scratch, toClip, &texture, opacity);
}

bool Canvas::copyRows(const Mat4& toClip, const Texture& texture, const RectF& dest, Rgba color, const RectF& uv) {
  // Planned before the flush, so a refusal leaves the waiting batch whole.
  if (!TiltedRows::plan(toClip, dest, uv, texture.width(), texture.height(), _viewport, _clips.back(), _rows)) {
    return false;
  }
  flush();  // keeps the drawing order
  _blendScratch.copyRows(texture.sdl(), _rows, color, !texture.isOpaque() || color.a < 255);
  // Counts one for the picture, however many row copies it took.
  ++_drawCalls;
  return true;
}

int Canvas::perspectiveCellsFor(float wStart, float wEnd) {
  // Equal w at both ends: the projection is affine along the edge, one cell is exact.
  // The texture error grows with the ratio of the far and near depths.
  float lo = std::min(wStart, wEnd), hi = std::max(wStart, wEnd);
  // A w of zero or less is at or behind the eye, where the ratio means nothing, so the edge gets
  // the finest grid.
  if (!(lo > 0.0f)) return kMaxPerspectiveGrid;
  float ratio = hi / lo;
  if (ratio < 1.002f) return 1;
  // Depths 4 and 5 give a ratio of 1.25 and 10 cells, if the maximum allows; a ratio of 1.01 would
  // give 1 and is raised to 2.
  return std::clamp(static_cast<int>(std::ceil((ratio - 1.0f) * 40.0f)), 2, kMaxPerspectiveGrid);
}

void Canvas::pushClip(const Affine2D& toDesign, const RectF& rect) {
  Affine2D toPixel = _designToPixel * toDesign;
  // SDL clips to upright rectangles only, so a turned rect clips to the box around its four
  // corners.
  const Point2 corners[4] = {toPixel.apply(rect.x, rect.y), toPixel.apply(rect.x + rect.w, rect.y),
                             toPixel.apply(rect.x, rect.y + rect.h), toPixel.apply(rect.x + rect.w, rect.y + rect.h)};
  float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
  for (const Point2& p : corners) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  // The edges are rounded, not the width, so neighbours that share an edge meet. From 10.4 to 20.8
  // gives 10 and 21; a rounded width of 10 would end at 20 and leave a gap before a neighbour
  // starting at 21.
  int ix0 = static_cast<int>(std::lround(x0)), iy0 = static_cast<int>(std::lround(y0));
  PixelRect bounds{ix0, iy0, static_cast<int>(std::lround(x1)) - ix0, static_cast<int>(std::lround(y1)) - iy0};
  // The waiting geometry was drawn under the old clip and must reach SDL before the new one is
  // set.
  flush();
  _clips.push_back(intersect(_clips.back(), bounds));
  applyClip();
}

void Canvas::popClip() {
  // An extra pop is ignored, because the drawing methods read _clips.back() without checking for
  // an empty stack.
  if (_clips.size() <= 1) return;  // the design area stays
  flush();
  _clips.pop_back();
  applyClip();
}

int Canvas::segmentsFor(const Affine2D& toDesign, float radius) const {
  // The root of the determinant is the average scale: 2 by 8 gives 4, so a radius of 10 counts as
  // 40. Rotation does not change it, and fabs covers mirrored transforms.
  float scale = std::sqrt(std::fabs(toDesign.a * toDesign.d - toDesign.b * toDesign.c));
  return MeshBuilder::segmentsForRadius(radius * scale * std::max(_viewport.scaleX(), _viewport.scaleY()));
}

}  // namespace engine
