// MeshBuilder.h: tessellation of the drawn shapes into a Mesh, in local
// coordinates. Each call appends; curved edges use the segment count given
// (segmentsForRadius picks one that looks round at a given pixel radius).
#pragma once

#include <vector>

#include "render/Fill.h"
#include "render/Affine2D.h"
#include "render/Mesh.h"

namespace engine {

class MeshBuilder {
 public:
  static void addRect(Mesh& mesh, const RectF& rect, const Fill& fill);
  // Corner radius is clamped to half the shorter side; segments per quarter circle.
  static void addRoundedRect(Mesh& mesh, const RectF& rect, float radius, const Fill& fill, int cornerSegments);
  static void addCircle(Mesh& mesh, Point2 center, float radius, const Fill& fill, int segments);
  // A band between two radii (inner clamped to 0..outer).
  static void addRing(Mesh& mesh, Point2 center, float outerRadius, float innerRadius, const Fill& fill,
                      int segments);
  // Marks drawn in the rect, keeping their own proportions and centred in it. With
  // thickness > 0 a heart or a star is only a band that wide inside its outline.
  static void addHeart(Mesh& mesh, const RectF& rect, float thickness, const Fill& fill, int segments);
  static void addStar(Mesh& mesh, const RectF& rect, float thickness, const Fill& fill);
  // A check mark stroked with round ends; thickness 0 picks a seventh of the rect's shorter side.
  static void addTick(Mesh& mesh, const RectF& rect, float thickness, const Fill& fill, int capSegments);
  // An ellipse over the rect that fades from the fill at its centre to transparent at its edge.
  static void addGlow(Mesh& mesh, const RectF& rect, const Fill& fill, int segments);

  // A textured rectangle as a cols × rows grid, so that a perspective projection
  // of its vertices keeps the picture straight. uv: texture rectangle (u0, v0 top-left).
  // Projected cells must be split along the other diagonal: SDL's software
  // renderer takes a pair whose first triangle has an upright right angle for a
  // whole rectangle without checking the fourth corner, and a projected cell
  // beside a vertical edge would be blitted as a box.
  enum class Split { Blittable, Projected };
  static void addTexturedGrid(Mesh& mesh, const RectF& rect, const RectF& uv, Rgba color, int cols, int rows,
                              Split split = Split::Blittable);

  // Segments of a full circle whose edge steps at most about 3 pixels.
  static int segmentsForRadius(float pixelRadius);
};

}  // namespace engine
