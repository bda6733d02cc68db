// MeshBuilder.cpp: rectangles, rounded rectangles, circles, rings and grids as triangles.
#include "render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// The fill is evaluated here, once per vertex, and the triangles interpolate between the results.
// Texture coordinates stay 0.
void addVertex(Mesh& mesh, float x, float y, const Fill& fill, const RectF& bounds) {
  mesh.vertices.push_back({x, y, 0.0f, 0.0f, fill.colorAt(x, y, bounds)});
}

// Indices count from the start of the whole mesh, which is why each shape takes nextIndex() as its
// base and can be appended to others.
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
  // The modulo joins the last outline vertex back to the first: with 4 outline vertices the final
  // triangle is center, center + 4, center + 1.
  for (int i = 0; i < outlineCount; ++i) addTriangle(mesh, center, center + 1 + i, center + 1 + (i + 1) % outlineCount);
}

// A polygon that is star-shaped from `inside`: a fan from it, or with thickness > 0 a
// band between the outline and the outline moved inward along its normals.
void addOutlined(Mesh& mesh, Point2 inside, const std::vector<Point2>& outline, float thickness, const Fill& fill,
                 const RectF& bounds) {
  const int n = static_cast<int>(outline.size());
  // Fewer than three points enclose no area, so the mesh is left untouched.
  if (n < 3) return;
  const int base = mesh.nextIndex();
  if (thickness <= 0.0f) {
    // closeFan expects the centre at base and the outline directly after it.
    addVertex(mesh, inside.x, inside.y, fill, bounds);
    for (const Point2& p : outline) addVertex(mesh, p.x, p.y, fill, bounds);
    closeFan(mesh, base, n);
    return;
  }
  float area = 0.0f;
  // The shoelace sum is twice the signed area; only its sign is used, to learn the walking
  // direction. The star's outline runs counter-clockwise (positive), the heart's clockwise
  // (negative).
  for (int i = 0; i < n; ++i) area += outline[i].x * outline[(i + 1) % n].y - outline[(i + 1) % n].x * outline[i].y;
  const float inward = area > 0.0f ? 1.0f : -1.0f;  // left of a counter-clockwise walk
  for (int i = 0; i < n; ++i) {
    const Point2 prev = outline[(i + n - 1) % n], next = outline[(i + 1) % n], p = outline[i];
    // The line between the two neighbours stands in for the tangent at this point.
    float dx = next.x - prev.x, dy = next.y - prev.y;
    // The floor keeps coinciding neighbours from dividing by zero; the inner point then falls on
    // the outline point.
    const float len = std::max(std::hypot(dx, dy), 1e-6f);
    dx /= len;
    dy /= len;
    addVertex(mesh, p.x, p.y, fill, bounds);
    // Turning the tangent a quarter left gives (-dy, dx). On a counter-clockwise walk heading
    // right, (1, 0), the inner point lies thickness above the outline, inside the shape; inward
    // flips this for a clockwise walk.
    addVertex(mesh, p.x - dy * thickness * inward, p.y + dx * thickness * inward, fill, bounds);
  }
  for (int i = 0; i < n; ++i) {
    // Vertices were added in pairs, outline at even offsets and inner at odd ones. Each step joins
    // one pair to the next as two triangles, and the modulo closes the band.
    const int o0 = base + 2 * i, i0 = o0 + 1, o1 = base + 2 * ((i + 1) % n), i1 = o1 + 1;
    addTriangle(mesh, o0, o1, i1);
    addTriangle(mesh, o0, i1, i0);
  }
}

// Unit-box points mapped into the largest box of that aspect centred in r.
Point2 fitted(const RectF& r, float aspect, float u, float v) {
  float w = r.w, h = r.h;
  // A box 200 wide and 100 high with aspect 1 is too wide: w becomes 100 and the result starts 50
  // in from the left edge. The floor on h guards a box of no height.
  if (w / std::max(h, 1e-6f) > aspect) w = h * aspect;
  else h = w / aspect;
  return {r.x + (r.w - w) / 2.0f + u * w, r.y + (r.h - h) / 2.0f + v * h};
}

void addStroke(Mesh& mesh, Point2 a, Point2 b, float width, const Fill& fill, const RectF& bounds) {
  float dx = b.x - a.x, dy = b.y - a.y;
  const float len = std::max(std::hypot(dx, dy), 1e-6f);
  // Half the width along the left normal, so the stroke is centred on the line from a to b. When
  // the ends coincide the offset is zero and the quad has no area.
  const float nx = -dy / len * width / 2.0f, ny = dx / len * width / 2.0f;
  const int base = mesh.nextIndex();
  addVertex(mesh, a.x - nx, a.y - ny, fill, bounds);
  addVertex(mesh, b.x - nx, b.y - ny, fill, bounds);
  addVertex(mesh, b.x + nx, b.y + ny, fill, bounds);
  addVertex(mesh, a.x + nx, a.y + ny, fill, bounds);
  addTriangle(mesh, base, base + 1, base + 2);
  addTriangle(mesh, base, base + 2, base + 3);
}

}  // namespace

void MeshBuilder::addHeart(Mesh& mesh, const RectF& r, float thickness, const Fill& fill, int segments) {
  // The classic heart curve, x = 16 sin³t, y = 13 cos t − 5 cos 2t − 2 cos 3t − cos 4t,
  // spans x −16..16 and y −17..12; every point of it is seen from its origin.
  constexpr float kLeft = -16.0f, kBottom = -17.0f, kWidth = 32.0f, kHeight = 29.0f;
  // A floor of 16 keeps the notch and the tip recognisable however small the request.
  const int segs = std::max(segments, 16);
  std::vector<Point2> outline;
  outline.reserve(static_cast<size_t>(segs));
  for (int i = 0; i < segs; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(segs) * kTwoPi;
    const float s = std::sin(t);
    const float x = 16.0f * s * s * s;
    const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
    // Shifting by the curve's left and bottom limits and dividing by its extent gives the 0..1
    // position that fitted() takes.
    outline.push_back(fitted(r, kWidth / kHeight, (x - kLeft) / kWidth, (y - kBottom) / kHeight));
  }
  // The fan's centre is the curve's own origin, 17 of 29 units above the tip, rather than the
  // middle of the box.
  addOutlined(mesh, fitted(r, kWidth / kHeight, 0.5f, 17.0f / kHeight), outline, thickness, fill, r);
}

void MeshBuilder::addStar(Mesh& mesh, const RectF& r, float thickness, const Fill& fill) {
  constexpr int kPoints = 5;
  constexpr float kInner = 0.45f;  // inner radius over outer
  // Outer radius 1: the points span 1.902 across and 1.809 from the lowest to the top one.
  constexpr float kAspect = 1.902f / 1.809f, kCentreV = 0.809f / 1.809f;
  std::vector<Point2> outline;
  for (int i = 0; i < 2 * kPoints; ++i) {
    // Starts straight up and advances 36 degrees per vertex, outer and inner radius alternating.
    // The top point, i = 0, lands at v = (0.809 + 1) / 1.809 = 1, and the leftmost, i = 2 at 162
    // degrees, at u = 0.5 - 0.951 / 1.902 = 0.
    const float angle = kTwoPi / 4.0f + static_cast<float>(i) * kTwoPi / (2 * kPoints);
    const float radius = i % 2 ? kInner : 1.0f;
    outline.push_back(fitted(r, kAspect, 0.5f + radius * std::cos(angle) / 1.902f,
                             kCentreV + radius * std::sin(angle) / 1.809f));
  }
  addOutlined(mesh, fitted(r, kAspect, 0.5f, kCentreV), outline, thickness, fill, r);
}

void MeshBuilder::addTick(Mesh& mesh, const RectF& r, float thickness, const Fill& fill, int capSegments) {
  // A tick has no filled form, so a thickness of 0 or less selects a default: a 70 by 140 box
  // gives a stroke 10 wide.
  const float width = thickness > 0.0f ? thickness : std::min(r.w, r.h) / 7.0f;
  // From the left end down to the elbow, then up to the right end, in a centred square so that the
  // angle survives any box shape.
  const Point2 points[3] = {fitted(r, 1.0f, 0.2f, 0.52f), fitted(r, 1.0f, 0.42f, 0.28f), fitted(r, 1.0f, 0.82f, 0.74f)};
  // Each stroke ends squarely at the shared elbow; the disc added there below fills the wedge
  // between them.
  addStroke(mesh, points[0], points[1], width, fill, r);
  addStroke(mesh, points[1], points[2], width, fill, r);
  for (const Point2& p : points) {
    // Round ends and the round joint; their discs overlap the strokes, so a tick is best drawn opaque.
    const int center = mesh.nextIndex();
    const int segs = std::max(capSegments, 8);
    addVertex(mesh, p.x, p.y, fill, r);
    for (int i = 0; i < segs; ++i) {
      const float angle = static_cast<float>(i) / static_cast<float>(segs) * kTwoPi;
      addVertex(mesh, p.x + width / 2.0f * std::cos(angle), p.y + width / 2.0f * std::sin(angle), fill, r);
    }
    closeFan(mesh, center, segs);
  }
}

void MeshBuilder::addGlow(Mesh& mesh, const RectF& r, const Fill& fill, int segments) {
  // Rings of falling opacity, roughly a Gaussian: bright in the middle, no edge at the rim.
  constexpr float kRadii[] = {0.0f, 0.2f, 0.42f, 0.66f, 1.0f};
  constexpr float kAlpha[] = {1.0f, 0.82f, 0.5f, 0.2f, 0.0f};
  // Must equal the length of both arrays; entry 0 is the single centre vertex and the other four
  // are rings.
  constexpr int kRings = 5;
  const int segs = std::max(segments, 12);
  const float cx = r.x + r.w / 2.0f, cy = r.y + r.h / 2.0f;
  const int base = mesh.nextIndex();
  mesh.vertices.push_back({cx, cy, 0.0f, 0.0f, fill.colorAt(cx, cy, r)});
  for (int ring = 1; ring < kRings; ++ring) {
    for (int i = 0; i < segs; ++i) {
      const float angle = static_cast<float>(i) / static_cast<float>(segs) * kTwoPi;
      // The radii are fractions of the half width and half height, so a box that is not square
      // gives an elliptical glow reaching its edges.
      const float x = cx + kRadii[ring] * r.w / 2.0f * std::cos(angle), y = cy + kRadii[ring] * r.h / 2.0f * std::sin(angle);
      // The fill colour is taken first and then faded, so a gradient keeps its hues across the
      // glow.
      mesh.vertices.push_back({x, y, 0.0f, 0.0f, fill.colorAt(x, y, r).withOpacity(kAlpha[ring])});
    }
  }
  // The middle is a fan to the first ring; the remaining rings are joined by bands, since they
  // have vertices on both sides.
  for (int i = 0; i < segs; ++i) addTriangle(mesh, base, base + 1 + i, base + 1 + (i + 1) % segs);
  for (int ring = 1; ring + 1 < kRings; ++ring) {
    // Ring k starts at base + 1 + (k - 1) · segs: with 12 segments ring 1 starts at base + 1 and
    // ring 2 at base + 13.
    const int inner = base + 1 + (ring - 1) * segs, outer = inner + segs;
    for (int i = 0; i < segs; ++i) {
      const int j = (i + 1) % segs;
      addTriangle(mesh, inner + i, outer + i, outer + j);
      addTriangle(mesh, inner + i, outer + j, inner + j);
    }
  }
}

void MeshBuilder::addRect(Mesh& mesh, const RectF& r, const Fill& fill) {
  int base = mesh.nextIndex();
  // Four corners are enough even for a gradient, as its colour changes linearly across the
  // rectangle. The order is the one addQuad requires.
  addVertex(mesh, r.x, r.y, fill, r);
  addVertex(mesh, r.x + r.w, r.y, fill, r);
  addVertex(mesh, r.x + r.w, r.y + r.h, fill, r);
  addVertex(mesh, r.x, r.y + r.h, fill, r);
  addQuad(mesh, base, base + 1, base + 2, base + 3);
}

void MeshBuilder::addRoundedRect(Mesh& mesh, const RectF& r, float radius, const Fill& fill, int cornerSegments) {
  // Half the shorter side is the limit, where the ends become semicircles: a 100 by 40 box asked
  // for radius 50 gets 20. Width and height must not be negative, as std::clamp needs its bounds
  // in order.
  float rad = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2.0f);
  // Without rounding the shape goes through addRect, keeping the two-triangle form that can be
  // blitted rather than a fan.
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
    // The corners start at -90, 0, 90 and 180 degrees, matching the order of the centres above.
    float start = (static_cast<float>(c) - 1.0f) * kTwoPi / 4.0f;
    // Both ends of the quarter turn are included, so a corner has segs + 1 vertices. The straight
    // sides come from the fan triangles between one corner's last vertex and the next one's first.
    for (int i = 0; i <= segs; ++i) {
      float angle = start + static_cast<float>(i) / static_cast<float>(segs) * kTwoPi / 4.0f;
      addVertex(mesh, corners[c].x + rad * std::cos(angle), corners[c].y + rad * std::sin(angle), fill, r);
    }
  }
  closeFan(mesh, center, 4 * (segs + 1));
}

void MeshBuilder::addCircle(Mesh& mesh, Point2 c, float radius, const Fill& fill, int segments) {
  int segs = std::max(segments, 3);
  // The square around the circle, so a gradient spans the full diameter.
  RectF bounds{c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius};
  int center = mesh.nextIndex();
  addVertex(mesh, c.x, c.y, fill, bounds);
  // Stops before the full turn, because closeFan links the last vertex to the first; repeating it
  // would add an empty triangle.
  for (int i = 0; i < segs; ++i) {
    float angle = static_cast<float>(i) / static_cast<float>(segs) * kTwoPi;
    addVertex(mesh, c.x + radius * std::cos(angle), c.y + radius * std::sin(angle), fill, bounds);
  }
  closeFan(mesh, center, segs);
}

void MeshBuilder::addRing(Mesh& mesh, Point2 c, float outerRadius, float innerRadius, const Fill& fill,
                          int segments) {
  int segs = std::max(segments, 3);
  // An inner radius of 0 gives a full disc, and one at or above the outer radius a band of no
  // area. The outer radius must not be negative.
  float inner = std::clamp(innerRadius, 0.0f, outerRadius);
  // The gradient is measured over the outer circle, so both edges of the band take their colours
  // from the same ramp.
  RectF bounds{c.x - outerRadius, c.y - outerRadius, 2.0f * outerRadius, 2.0f * outerRadius};
  int base = mesh.nextIndex();
  for (int i = 0; i < segs; ++i) {
    float angle = static_cast<float>(i) / static_cast<float>(segs) * kTwoPi;
    float co = std::cos(angle), s = std::sin(angle);
    addVertex(mesh, c.x + outerRadius * co, c.y + outerRadius * s, fill, bounds);
    addVertex(mesh, c.x + inner * co, c.y + inner * s, fill, bounds);
  }
  for (int i = 0; i < segs; ++i) {
    // Outer vertices sit at even offsets and inner ones at odd; with 12 segments the last step
    // joins the pair at base + 22 to the one at base.
    int o0 = base + 2 * i, i0 = o0 + 1;
    int o1 = base + 2 * ((i + 1) % segs), i1 = o1 + 1;
    addTriangle(mesh, o0, o1, i1);
    addTriangle(mesh, o0, i1, i0);
  }
}

void MeshBuilder::addTexturedGrid(Mesh& mesh, const RectF& r, const RectF& uv, Rgba color, int cols, int rows,
                                  Split split) {
  // Counts below 1 become 1, which gives a single quad and avoids a division by zero.
  int nc = std::max(cols, 1), nr = std::max(rows, 1);
  int base = mesh.nextIndex();
  for (int j = 0; j <= nr; ++j) {
    float fy = static_cast<float>(j) / static_cast<float>(nr);  // 0 at the bottom edge
    for (int i = 0; i <= nc; ++i) {
      float fx = static_cast<float>(i) / static_cast<float>(nc);
      // Neighbouring cells share these vertices, (nc + 1) · (nr + 1) in all. Rows run upward while
      // v runs downward from the picture's top, so the bottom row gets uv.y + uv.h.
      mesh.vertices.push_back(
          {r.x + fx * r.w, r.y + fy * r.h, uv.x + fx * uv.w, uv.y + (1.0f - fy) * uv.h, color});
    }
  }
  for (int j = 0; j < nr; ++j) {
    for (int i = 0; i < nc; ++i) {
      // A row holds nc + 1 vertices. With 2 columns, the second cell of the bottom row has v00 =
      // 1, v10 = 2, v01 = 4 and v11 = 5, counted from base.
      int v00 = base + j * (nc + 1) + i;
      int v10 = v00 + 1, v01 = v00 + nc + 1, v11 = v01 + 1;
      if (split == Split::Blittable) {
        addQuad(mesh, v00, v10, v11, v01);
      } else {
        // Cut along the other diagonal, bottom-left to top-right, so the pair lacks the form
        // addQuad makes for blitting.
        addTriangle(mesh, v00, v10, v11);
        addTriangle(mesh, v00, v11, v01);
      }
    }
  }
}

int MeshBuilder::segmentsForRadius(float pixelRadius) {
  float circumference = kTwoPi * std::max(pixelRadius, 0.0f);
  // About one segment per three pixels of circumference: radius 30 gives 188.5 / 3, rounded up to
  // 63. Radius 3 would give 7 and is raised to 12, and beyond a radius of about 122 the count
  // stays at 256.
  return std::clamp(static_cast<int>(std::ceil(circumference / 3.0f)), 12, 256);
}

}  // namespace engine
