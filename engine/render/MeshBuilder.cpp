// MeshBuilder.cpp: rectangles, rounded rectangles, circles, rings and grids as triangles.
#include "render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

void addVertex(Mesh& mesh, float x, float y, const Fill& fill, const RectF& bounds) {
  mesh.vertices.push_back({x, y, 0.0f, 0.0f, fill.colorAt(x, y, bounds)});
}

void addTriangle(Mesh& mesh, int a, int b, int c) {
  mesh.indices.push_back(a);
  mesh.indices.push_back(b);
  mesh.indices.push_back(c);
}

// Corners counter-clockwise from bottom-left. Split along the bottom-right to
// top-left diagonal: SDL's software renderer recognises such pairs as one
// rectangle and blits it instead of rasterising two triangles.
void addQuad(Mesh& mesh, int bottomLeft, int bottomRight, int topRight, int topLeft) {
  addTriangle(mesh, bottomLeft, bottomRight, topLeft);
  addTriangle(mesh, bottomRight, topRight, topLeft);
}

// A fan from the first vertex over the outline vertices that follow it.
void closeFan(Mesh& mesh, int center, int outlineCount) {
  for (int i = 0; i < outlineCount; ++i) addTriangle(mesh, center, center + 1 + i, center + 1 + (i + 1) % outlineCount);
}

}  // namespace

void MeshBuilder::addRect(Mesh& mesh, const RectF& r, const Fill& fill) {
  int base = mesh.nextIndex();
  addVertex(mesh, r.x, r.y, fill, r);
  addVertex(mesh, r.x + r.w, r.y, fill, r);
  addVertex(mesh, r.x + r.w, r.y + r.h, fill, r);
  addVertex(mesh, r.x, r.y + r.h, fill, r);
  addQuad(mesh, base, base + 1, base + 2, base + 3);
}

void MeshBuilder::addRoundedRect(Mesh& mesh, const RectF& r, float radius, const Fill& fill, int cornerSegments) {
  float rad = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2.0f);
  if (rad <= 0.0f) {
    addRect(mesh, r, fill);
    return;
  }
  int segs = std::max(cornerSegments, 1);
  int center = mesh.nextIndex();
  addVertex(mesh, r.x + r.w / 2.0f, r.y + r.h / 2.0f, fill, r);
  // Corner centres counter-clockwise from bottom-right; each sweeps a quarter turn.
  const Point2 corners[4] = {{r.x + r.w - rad, r.y + rad},
                             {r.x + r.w - rad, r.y + r.h - rad},
                             {r.x + rad, r.y + r.h - rad},
                             {r.x + rad, r.y + rad}};
  for (int c = 0; c < 4; ++c) {
    float start = (static_cast<float>(c) - 1.0f) * kTwoPi / 4.0f;
    for (int i = 0; i <= segs; ++i) {
      float angle = start + static_cast<float>(i) / static_cast<float>(segs) * kTwoPi / 4.0f;
      addVertex(mesh, corners[c].x + rad * std::cos(angle), corners[c].y + rad * std::sin(angle), fill, r);
    }
  }
  closeFan(mesh, center, 4 * (segs + 1));
}

void MeshBuilder::addCircle(Mesh& mesh, Point2 c, float radius, const Fill& fill, int segments) {
  int segs = std::max(segments, 3);
  RectF bounds{c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius};
  int center = mesh.nextIndex();
  addVertex(mesh, c.x, c.y, fill, bounds);
  for (int i = 0; i < segs; ++i) {
    float angle = static_cast<float>(i) / static_cast<float>(segs) * kTwoPi;
    addVertex(mesh, c.x + radius * std::cos(angle), c.y + radius * std::sin(angle), fill, bounds);
  }
  closeFan(mesh, center, segs);
}

void MeshBuilder::addRing(Mesh& mesh, Point2 c, float outerRadius, float innerRadius, const Fill& fill,
                          int segments) {
  int segs = std::max(segments, 3);
  float inner = std::clamp(innerRadius, 0.0f, outerRadius);
  RectF bounds{c.x - outerRadius, c.y - outerRadius, 2.0f * outerRadius, 2.0f * outerRadius};
  int base = mesh.nextIndex();
  for (int i = 0; i < segs; ++i) {
    float angle = static_cast<float>(i) / static_cast<float>(segs) * kTwoPi;
    float co = std::cos(angle), s = std::sin(angle);
    addVertex(mesh, c.x + outerRadius * co, c.y + outerRadius * s, fill, bounds);
    addVertex(mesh, c.x + inner * co, c.y + inner * s, fill, bounds);
  }
  for (int i = 0; i < segs; ++i) {
    int o0 = base + 2 * i, i0 = o0 + 1;
    int o1 = base + 2 * ((i + 1) % segs), i1 = o1 + 1;
    addTriangle(mesh, o0, o1, i1);
    addTriangle(mesh, o0, i1, i0);
  }
}

void MeshBuilder::addTexturedGrid(Mesh& mesh, const RectF& r, const RectF& uv, Rgba color, int cols, int rows,
                                  Split split) {
  int nc = std::max(cols, 1), nr = std::max(rows, 1);
  int base = mesh.nextIndex();
  for (int j = 0; j <= nr; ++j) {
    float fy = static_cast<float>(j) / static_cast<float>(nr);  // 0 at the bottom edge
    for (int i = 0; i <= nc; ++i) {
      float fx = static_cast<float>(i) / static_cast<float>(nc);
      mesh.vertices.push_back(
          {r.x + fx * r.w, r.y + fy * r.h, uv.x + fx * uv.w, uv.y + (1.0f - fy) * uv.h, color});
    }
  }
  for (int j = 0; j < nr; ++j) {
    for (int i = 0; i < nc; ++i) {
      int v00 = base + j * (nc + 1) + i;
      int v10 = v00 + 1, v01 = v00 + nc + 1, v11 = v01 + 1;
      if (split == Split::Blittable) {
        addQuad(mesh, v00, v10, v11, v01);
      } else {
        addTriangle(mesh, v00, v10, v11);
        addTriangle(mesh, v00, v11, v01);
      }
    }
  }
}

int MeshBuilder::segmentsForRadius(float pixelRadius) {
  float circumference = kTwoPi * std::max(pixelRadius, 0.0f);
  return std::clamp(static_cast<int>(std::ceil(circumference / 3.0f)), 12, 256);
}

}  // namespace engine
