// MeshBuilderTest.cpp: tessellated shapes stay inside their bounds and carry their fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "render/MeshBuilder.h"

namespace {

using engine::Fill;
using engine::Mesh;
using engine::MeshBuilder;
using engine::RectF;
using engine::Rgba;

// Builds shapes with MeshBuilder and checks the raw vertices and indices, with no renderer
// involved. expectWithin is the shared check: vertices inside the given bounds, indices that point
// at real vertices, and whole triangles. The tests add what is particular to a shape, such as its
// radius, colours, texture corners or covered area. Y grows upwards here, which decides what
// counts as top in gradients and textures.
void expectWithin(const Mesh& mesh, float x0, float y0, float x1, float y1) {
  ASSERT_FALSE(mesh.vertices.empty());
  for (const auto& v : mesh.vertices) {
    // The slack of a thousandth absorbs float rounding from the sines and cosines of curved edges.
    EXPECT_GE(v.x, x0 - 1e-3f);
    EXPECT_LE(v.x, x1 + 1e-3f);
    EXPECT_GE(v.y, y0 - 1e-3f);
    EXPECT_LE(v.y, y1 + 1e-3f);
  }
  for (int i : mesh.indices) EXPECT_LT(static_cast<size_t>(i), mesh.vertices.size());
  EXPECT_EQ(mesh.indices.size() % 3, 0u);
}

TEST(MeshBuilder, RoundedRectClampsItsRadiusAndReachesEveryEdge) {
  Mesh mesh;
  // A radius of 500 cannot fit a 100 by 40 box and is cut to 20, half the shorter side.
  MeshBuilder::addRoundedRect(mesh, {10, 20, 100, 40}, 500, Fill::solid({1, 2, 3, 4}), 8);
  expectWithin(mesh, 10, 20, 110, 60);
  auto [minX, maxX] = std::minmax_element(mesh.vertices.begin(), mesh.vertices.end(),
                                          [](auto& a, auto& b) { return a.x < b.x; });
  EXPECT_NEAR(minX->x, 10.0f, 1e-3f);
  EXPECT_NEAR(maxX->x, 110.0f, 1e-3f);
  // Radius 20 (half the height): the corner point itself is cut off.
  for (const auto& v : mesh.vertices) EXPECT_GT(std::hypot(v.x - 10, v.y - 20), 5.0f);
  EXPECT_EQ(mesh.vertices.front().color, (Rgba{1, 2, 3, 4}));
}

TEST(MeshBuilder, RingKeepsItsHoleAndCircleItsRadius) {
  Mesh ring;
  MeshBuilder::addRing(ring, {50, 50}, 40, 30, Fill::solid({}), 32);
  for (const auto& v : ring.vertices) {
    float r = std::hypot(v.x - 50, v.y - 50);
    EXPECT_TRUE(std::fabs(r - 40) < 1e-3f || std::fabs(r - 30) < 1e-3f) << r;
  }
  // Each of the 32 segments is a quad between the two radii, two triangles or 6 indices, 192 in
  // all.
  EXPECT_EQ(ring.indices.size(), 32u * 6u);
  Mesh circle;
  MeshBuilder::addCircle(circle, {0, 0}, 10, Fill::solid({}), 24);
  expectWithin(circle, -10, -10, 10, 10);
  // A circle needs one triangle per segment, so 24 segments give 72 indices.
  EXPECT_EQ(circle.indices.size(), 24u * 3u);
}

TEST(MeshBuilder, GradientRunsFromStartToEndAlongItsAngle) {
  Rgba top{255, 0, 0, 255}, bottom{0, 0, 255, 255};
  RectF r{0, 0, 100, 50};
  Fill vertical = Fill::vertical(top, bottom);
  // The start colour sits at y 50, the upper edge, and the end colour at y 0; x makes no
  // difference.
  EXPECT_EQ(vertical.colorAt(30, 50, r), top);
  EXPECT_EQ(vertical.colorAt(30, 0, r), bottom);
  Rgba middle = vertical.colorAt(0, 25, r);
  // Halfway between 0 and 255 is 127.5, so the tolerance of 1 accepts either rounding.
  EXPECT_NEAR(middle.r, 128, 1);
  EXPECT_NEAR(middle.b, 128, 1);
  Fill diagonal = Fill::linear(top, bottom, 45);
  EXPECT_EQ(diagonal.colorAt(0, 0, r), top);
  // At 45 degrees the gradient still starts and ends exactly in opposite corners although the box
  // is not square, so its length has to follow from the box and the angle.
  EXPECT_EQ(diagonal.colorAt(100, 50, r), bottom);
}

TEST(MeshBuilder, TexturedGridMapsCornersToThePictureCorners) {
  Mesh grid;
  MeshBuilder::addTexturedGrid(grid, {0, 0, 80, 160}, {0, 0, 1, 1}, {}, 8, 16);
  // Neighbouring cells share vertices: 8 by 16 cells need 9 by 17 points, 153, while the 128 cells
  // take 6 indices each, 768.
  EXPECT_EQ(grid.vertices.size(), 9u * 17u);
  EXPECT_EQ(grid.indices.size(), 8u * 16u * 6u);
  // Vertices begin at the bottom left and finish at the top right, so front and back are opposite
  // corners.
  const auto& bottomLeft = grid.vertices.front();
  const auto& topRight = grid.vertices.back();
  EXPECT_EQ(bottomLeft.u, 0.0f);
  EXPECT_EQ(bottomLeft.v, 1.0f);  // the bottom edge shows the picture's last row
  EXPECT_EQ(topRight.x, 80.0f);
  EXPECT_EQ(topRight.u, 1.0f);
  EXPECT_EQ(topRight.v, 0.0f);
  EXPECT_GE(MeshBuilder::segmentsForRadius(50), 100);
  // The segment count grows with the radius between a floor of 12, which keeps tiny circles round,
  // and a cap of 256, which bounds the mesh size.
  EXPECT_EQ(MeshBuilder::segmentsForRadius(5000), 256);
  EXPECT_EQ(MeshBuilder::segmentsForRadius(1), 12);
}

}  // namespace

// Area covered by the mesh's triangles (overlaps counted twice).
float coveredArea(const Mesh& mesh) {
  float area = 0.0f;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const auto &a = mesh.vertices[mesh.indices[i]], &b = mesh.vertices[mesh.indices[i + 1]],
               &c = mesh.vertices[mesh.indices[i + 2]];
    // Half the cross product of two sides is the triangle's area. The absolute value makes the
    // winding irrelevant; without it, triangles of opposite winding would cancel out.
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0f;
  }
  return area;
}

TEST(MeshBuilder, MarksKeepTheirProportionsInsideTheirBoxAndOutlinesAreThin) {
  const RectF wide{0, 0, 200, 100};  // marks centre in it at their own aspect
  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain function pointer, which gives heart and star
    // one signature although the heart also takes a segment count.
    void (*add)(Mesh&, const RectF&, float);
  } cases[] = {
      {"heart", [](Mesh& m, const RectF& r, float t) { MeshBuilder::addHeart(m, r, t, Fill::solid({}), 64); }},
      {"star", [](Mesh& m, const RectF& r, float t) { MeshBuilder::addStar(m, r, t, Fill::solid({})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh filled, outline;
    // Thickness 0 asks for the filled shape, a positive one for an outline of that width.
    c.add(filled, wide, 0.0f);
    c.add(outline, wide, 4.0f);
    // The bounds allow 120 by 100 around x 100, the middle of the wide box. A mark stretched to
    // the full width would reach 0 and 200 and fail.
    expectWithin(filled, 40, 0, 160, 100);  // about as wide as high: centred, not stretched
    expectWithin(outline, 40, 0, 160, 100);
    // At least a quarter of that 12,000 area must be covered, so a collapsed mesh cannot pass, and
    // the outline must stay under half of the filled shape.
    EXPECT_GT(coveredArea(filled), 3000.0f);
    EXPECT_LT(coveredArea(outline), coveredArea(filled) / 2.0f);
  }
  Mesh tick;
  MeshBuilder::addTick(tick, {0, 0, 70, 70}, 0.0f, Fill::solid({}), 12);
  expectWithin(tick, 0, 0, 70, 70);
}

TEST(MeshBuilder, GlowFadesFromItsCentreToNothingAtItsEdge) {
  Mesh glow;
  MeshBuilder::addGlow(glow, {0, 0, 300, 100}, Fill::solid({255, 200, 40, 200}), 48);
  expectWithin(glow, 0, 0, 300, 100);
  for (const auto& v : glow.vertices) {
    // Dividing by the half sizes 150 and 50 turns the ellipse into a unit circle: the vertex at
    // (300, 50) gives 1, as does the one at (150, 100).
    const float r = std::hypot((v.x - 150) / 150, (v.y - 50) / 50);  // 0 at the centre, 1 at the rim
    // The centre keeps the fill's own alpha of 200, and the rim must reach exactly 0 or the glow
    // would end in a visible edge.
    if (r < 1e-3f) EXPECT_EQ(v.color.a, 200);
    if (r > 0.999f) EXPECT_EQ(v.color.a, 0);
    if (r > 0.3f && r < 0.5f) EXPECT_LT(v.color.a, 200);
  }
}
