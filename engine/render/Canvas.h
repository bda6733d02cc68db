// Canvas.h: the drawing primitives of one frame. Shapes and pictures are given
// in local coordinates with a transform to design coordinates (origin
// bottom-left, y up), or to clip space for the perspective camera, and are
// batched into SDL_RenderGeometry calls (one per run of the same texture and clip).
// Main thread only; valid between Renderer::beginFrame and endFrame.
#pragma once

#include <SDL.h>

#include <vector>

#include "render/Affine2D.h"
#include "render/BlendScratch.h"
#include "render/Fill.h"
#include "base/Mat4.h"
#include "render/Mesh.h"
#include "render/Texture.h"
#include "render/TiltedRows.h"
#include "render/Viewport.h"

namespace engine {

class Canvas {
 public:
  // Finest grid of a perspective-drawn picture: fine enough that the missing
  // perspective correction of SDL_RenderGeometry does not show at strong tilts.
  static constexpr int kMaxPerspectiveGrid = 16;

  explicit Canvas(SDL_Renderer* renderer);

  void begin(const Viewport& viewport);  // the clip starts as the design area
  void end();                            // draws what is batched
  const Viewport& viewport() const { return _viewport; }

  // Design-space drawing; opacity 0..1 multiplies every vertex's alpha.
  void fillRect(const Affine2D& toDesign, const RectF& rect, const Fill& fill, float opacity = 1.0f);
  void fillRoundedRect(const Affine2D& toDesign, const RectF& rect, float radius, const Fill& fill,
                       float opacity = 1.0f);
  void fillCircle(const Affine2D& toDesign, Point2 center, float radius, const Fill& fill, float opacity = 1.0f);
  void fillRing(const Affine2D& toDesign, Point2 center, float outerRadius, float innerRadius, const Fill& fill,
                float opacity = 1.0f);
  // uv: the part of the picture shown (u0, v0 at its top-left; 0..1).
  void drawTexture(const Affine2D& toDesign, const Texture& texture, const RectF& dest, Rgba tint,
                   float opacity = 1.0f, const RectF& uv = {0.0f, 0.0f, 1.0f, 1.0f});
  void drawMesh(const Mesh& mesh, const Affine2D& toDesign, const Texture* texture, float opacity = 1.0f);

  // Perspective drawing: toClip maps local coordinates (z = 0) to clip space.
  // Triangles with a vertex on or behind the eye are dropped. A picture is cut
  // into a grid as fine as its tilt needs along each side (one quad when it faces the eye);
  // on the software renderer a picture tipped only about its x axis is copied row by row instead.
  void drawTexture3D(const Mat4& toClip, const Texture& texture, const RectF& dest, Rgba tint,
                     float opacity = 1.0f, const RectF& uv = {0.0f, 0.0f, 1.0f, 1.0f});
  void drawMesh3D(const Mesh& mesh, const Mat4& toClip, const Texture* texture, float opacity = 1.0f);

  // Pixels drawn between push and pop are limited to the axis-aligned bounds of
  // the rectangle, within the current clip. Every push needs its pop.
  void pushClip(const Affine2D& toDesign, const RectF& rect);
  void popClip();

  // Segments of a full circle of this local radius under the transform.
  int segmentsFor(const Affine2D& toDesign, float radius) const;

  // Grid cells along an edge of a projected picture whose ends have these clip w values.
  static int perspectiveCellsFor(float wStart, float wEnd);

  // Draws since begin: SDL_RenderGeometry calls, plain fills, and pictures the software paths drew.
  int drawCallCount() const { return _drawCalls; }

 private:
  // Starts a new batch unless the texture and the blending match the current one.
  void use(const Texture* texture, const Mesh& mesh, float opacity);
  // An opaque one-colour axis-aligned box drawn as a plain fill; false when the mesh is not one.
  bool fillOpaqueBox(const Mesh& mesh, const Affine2D& toPixel, float opacity);
  // The picture as scaled row copies (TiltedRows); false when it does not map rows to rows.
  bool copyRows(const Mat4& toClip, const Texture& texture, const RectF& dest, Rgba color, const RectF& uv);
  // A turned picture that is blended or tinted, through the blend scratch; false when it is neither.
  bool drawTurned(const Mesh& quad, const Affine2D& toDesign, const Texture& texture, Rgba color);
  void flush();
  void applyClip();
  void pushVertex(float px, float py, const MeshVertex& v, float opacity);

  SDL_Renderer* _renderer;
  Viewport _viewport;
  Affine2D _designToPixel;
  std::vector<SDL_Vertex> _vertices;
  std::vector<int> _indices;
  SDL_Texture* _texture = nullptr;
  bool _blend = true;  // opaque batches skip blending: much cheaper in the software renderer
  std::vector<PixelRect> _clips;
  std::vector<int> _projectedIndex;  // scratch: batch index of each mesh vertex, -1 when behind the eye
  Mesh _scratch;
  bool _software = false;  // SDL's software renderer: tipped pictures as row copies, turned ones via the scratch
  std::vector<RowCopy> _rows;
  BlendScratch _blendScratch;
  std::vector<SDL_Vertex> _turned;  // scratch: the pixel-space quad of a turned picture
  int _drawCalls = 0;
};

}  // namespace engine
