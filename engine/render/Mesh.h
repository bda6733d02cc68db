// Mesh.h: triangles in a node's local coordinates (y up), with a colour and
// texture coordinates per vertex, ready to be transformed and drawn.
#pragma once

#include <vector>

#include "render/Rgba.h"

namespace engine {

struct MeshVertex {
  float x = 0.0f, y = 0.0f;  // local coordinates
  float u = 0.0f, v = 0.0f;  // texture coordinates, v = 0 at the picture's top row
  Rgba color;
};

struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<int> indices;  // three per triangle

  void clear() {
    vertices.clear();
    indices.clear();
  }
  int nextIndex() const { return static_cast<int>(vertices.size()); }
};

struct RectF {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;  // bottom-left corner and size, y up
};

}  // namespace engine
