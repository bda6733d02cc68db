// ProjectionTest.cpp: transform composition, the perspective camera's projection and the viewport mappings.
#include <gtest/gtest.h>

#include <cmath>

#include "render/Affine2D.h"
#include "render/ProjectionView.h"
#include "render/Viewport.h"

namespace {

using engine::Affine2D;
using engine::Mat4;
using engine::ProjectionView;
using engine::Point2;
using engine::Vec3;
using engine::Viewport;
using engine::ResolutionPolicy;

constexpr float kEps = 1e-3f;

TEST(Affine2D, ComposesInnerFirstAndRotatesClockwise) {
  // The unequal scales expose a wrong order: turning before scaling would take (1, 0) to (0, -3)
  // and end at y = 17 instead of 18.
  Affine2D t = Affine2D::translation(10, 20) * Affine2D::rotation(90) * Affine2D::scaling(2, 3);
  Point2 p = t.apply(1, 0);  // scaled to (2, 0), turned clockwise to (0, -2), moved
  EXPECT_NEAR(p.x, 10.0f, kEps);
  EXPECT_NEAR(p.y, 18.0f, kEps);
  Point2 q = t.apply(0, 1);  // (0, 3) -> (3, 0)
  EXPECT_NEAR(q.x, 13.0f, kEps);
  EXPECT_NEAR(q.y, 20.0f, kEps);
}

TEST(ProjectionView, ClipOfKeepsWForAffineMatrices) {
  // These matrices turn the other way from Affine2D: rotationZ(90) takes +x to +y, while
  // Affine2D::rotation(90) takes it to -y.
  struct Case {
    Mat4 m;
    Vec3 in, out;
  } cases[] = {
      {Mat4::rotationX(90), {0, 1, 0}, {0, 0, 1}},
      {Mat4::rotationY(90), {0, 0, 1}, {1, 0, 0}},
      {Mat4::rotationZ(90), {1, 0, 0}, {0, 1, 0}},
      {Mat4::translation(1, 2, 3) * Mat4::scaling(2, 2, 2), {1, 1, 1}, {3, 4, 5}},
  };
  for (const Case& c : cases) {
    engine::Vec4f r = engine::clipOf(c.m, c.in.x, c.in.y, c.in.z);
    EXPECT_NEAR(r.x, c.out.x, kEps);
    EXPECT_NEAR(r.y, c.out.y, kEps);
    EXPECT_NEAR(r.z, c.out.z, kEps);
    EXPECT_NEAR(r.w, 1.0f, kEps);
  }
}

TEST(ProjectionView, DesignCameraMapsThePlaneOneToOne) {
  // Half the height over the tangent of half the angle: 270 / tan(30°) = 467.654.
  EXPECT_NEAR(engine::eyeDistanceFor(540, 60), 467.654f, 0.01f);
  ProjectionView view = ProjectionView::forDesign(960, 540);
  Mat4 vp = view.viewProjection();
  for (Point2 p : {Point2{0, 0}, Point2{960, 540}, Point2{480, 270}, Point2{123.5f, 400.25f}}) {
    auto d = engine::clipToDesign(engine::clipOf(vp, p.x, p.y), 960, 540);
    ASSERT_TRUE(d);
    EXPECT_NEAR(d->x, p.x, 0.01f);
    EXPECT_NEAR(d->y, p.y, 0.01f);
  }
  // Nearer than the plane looks bigger, farther smaller, behind the eye not at all.
  auto nearer = engine::clipToDesign(engine::clipOf(vp, 960, 270, 100), 960, 540);
  // With the eye 467.654 from the plane, the offset of 480 from the centre scales by 467.654 /
  // 567.654 here, giving x of about 875; at z = 100 it scales by 467.654 / 367.654, giving about
  // 1091.
  auto farther = engine::clipToDesign(engine::clipOf(vp, 960, 270, -100), 960, 540);
  ASSERT_TRUE(nearer && farther);
  EXPECT_GT(nearer->x, 960.0f);
  EXPECT_LT(farther->x, 960.0f);
  // z = 500 lies behind that eye, and the result is empty rather than a mirrored point.
  EXPECT_FALSE(engine::clipToDesign(engine::clipOf(vp, 480, 270, 500), 960, 540));
}

TEST(ProjectionView, RoadTiltedAwayNarrowsTowardTheTop) {
  // The play field: a 960-wide road standing on the bottom edge, tipped back by 45 degrees.
  ProjectionView view = ProjectionView::forDesign(960, 540);
  // Read from right to left: centre the road on x = 0, tip it about its bottom edge, move it back.
  Mat4 toClip = view.viewProjection() * Mat4::translation(480, 0, 0) * Mat4::rotationX(-45) *
                Mat4::translation(-480, 0, 0);
  // Dereferences the optional unchecked, so it may only be given points in front of the eye.
  auto project = [&](float x, float y) { return *engine::clipToDesign(engine::clipOf(toClip, x, y), 960, 540); };
  float bottomWidth = project(960, 0).x - project(0, 0).x;
  float topWidth = project(960, 600).x - project(0, 600).x;
  EXPECT_NEAR(bottomWidth, 960.0f, 0.01f);  // the edge on the plane keeps its size
  // At y = 600 the road is about 424 behind the plane, which shrinks 960 to roughly 503, under the
  // limit of 768.
  EXPECT_LT(topWidth, bottomWidth * 0.8f);
  EXPECT_LT(project(0, 600).y, 600.0f);     // foreshortened
  EXPECT_NEAR(project(480, 600).x, 480.0f, 0.01f);  // centred
}

TEST(Viewport, LetterboxAndStretchPlaceTheDesignArea) {
  // The smaller ratio wins: min(1280 / 960, 540 / 540) = 1, leaving (1280 - 960) / 2 = 160 per
  // side.
  Viewport wide(960, 540, 1280, 540, ResolutionPolicy::SHOW_ALL);  // pillars left and right
  EXPECT_FLOAT_EQ(wide.scaleX(), 1.0f);
  EXPECT_EQ(wide.designArea().x, 160);
  EXPECT_EQ(wide.designArea().w, 960);
  Point2 bottomLeft = wide.designToPixel().apply(0, 0);
  EXPECT_FLOAT_EQ(bottomLeft.x, 160.0f);
  EXPECT_FLOAT_EQ(bottomLeft.y, 540.0f);

  // min(1920 / 960, 1440 / 540) = 2, so the area is 1080 high with bars of 180.
  Viewport tall(960, 540, 1920, 1440, ResolutionPolicy::SHOW_ALL);  // bars above and below
  EXPECT_FLOAT_EQ(tall.scaleY(), 2.0f);
  EXPECT_EQ(tall.designArea().y, 180);
  Point2 d = tall.pixelToDesign(960, 180 + 1080);  // bottom edge centre
  EXPECT_FLOAT_EQ(d.x, 480.0f);
  EXPECT_FLOAT_EQ(d.y, 0.0f);

  Viewport stretched(960, 540, 1920, 1440, ResolutionPolicy::EXACT_FIT);
  EXPECT_FLOAT_EQ(stretched.scaleX(), 2.0f);
  EXPECT_FLOAT_EQ(stretched.scaleY(), 1440.0f / 540.0f);
  // Normalized y runs downward from the top, so 0 becomes design y = 540.
  Point2 top = stretched.normalizedToDesign(0.5f, 0.0f);
  EXPECT_FLOAT_EQ(top.x, 480.0f);
  EXPECT_FLOAT_EQ(top.y, 540.0f);
}

}  // namespace
