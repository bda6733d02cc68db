// TiltedRowsTest.cpp: the row copies of a tipped picture show at each output pixel
// the texel the exact projection puts there, cover exactly the projected picture,
// stay inside the clip without moving texel edges, and are refused for pictures
// whose rows do not stay output rows.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "render/ProjectionView.h"
#include "render/TiltedRows.h"

namespace {

using engine::Mat4;
using engine::PixelRect;
using engine::RectF;
using engine::RowCopy;
using engine::TiltedRows;
using engine::Viewport;

constexpr int kTexW = 64, kTexH = 48;

Mat4 designCamera() { return engine::ProjectionView::forDesign(960, 540).viewProjection(); }

// The bench's and the play's camera: far plane far behind the road.
Mat4 playCamera() {
  engine::ProjectionView v = engine::ProjectionView::forDesign(960, 540);
  v.nearPlane = 10;
  v.farPlane = v.eye.z + 27000;
  return v.viewProjection();
}

// Local (x, y) of the picture plane seen at an output pixel centre, by inverting the
// plane's projection as a whole (3 × 3, in doubles).
struct ExactView {
  double h[9];  // local (x, y, 1) -> (px·w, py·w, w)

  ExactView(const Mat4& toClip, const Viewport& vp) {
    const float* m = toClip.m;
    engine::Affine2D t = vp.designToPixel();
    double sx = t.a * vp.designWidth() / 2, ox = t.tx + sx, sy = t.d * vp.designHeight() / 2, oy = t.ty + sy;
    double rows[3][3] = {{sx * m[0] + ox * m[3], sx * m[4] + ox * m[7], sx * m[12] + ox * m[15]},
                         {sy * m[1] + oy * m[3], sy * m[5] + oy * m[7], sy * m[13] + oy * m[15]},
                         {m[3], m[7], m[15]}};
    // Inverse by cofactors.
    auto c = [&](int r, int k) { return rows[r][k]; };
    double det = c(0, 0) * (c(1, 1) * c(2, 2) - c(1, 2) * c(2, 1)) - c(0, 1) * (c(1, 0) * c(2, 2) - c(1, 2) * c(2, 0)) +
                 c(0, 2) * (c(1, 0) * c(2, 1) - c(1, 1) * c(2, 0));
    h[0] = (c(1, 1) * c(2, 2) - c(1, 2) * c(2, 1)) / det;
    h[1] = (c(0, 2) * c(2, 1) - c(0, 1) * c(2, 2)) / det;
    h[2] = (c(0, 1) * c(1, 2) - c(0, 2) * c(1, 1)) / det;
    h[3] = (c(1, 2) * c(2, 0) - c(1, 0) * c(2, 2)) / det;
    h[4] = (c(0, 0) * c(2, 2) - c(0, 2) * c(2, 0)) / det;
    h[5] = (c(0, 2) * c(1, 0) - c(0, 0) * c(1, 2)) / det;
    h[6] = (c(1, 0) * c(2, 1) - c(1, 1) * c(2, 0)) / det;
    h[7] = (c(0, 1) * c(2, 0) - c(0, 0) * c(2, 1)) / det;
    h[8] = (c(0, 0) * c(1, 1) - c(0, 1) * c(1, 0)) / det;
  }

  std::pair<double, double> local(double px, double py) const {
    double w = h[6] * px + h[7] * py + h[8];
    return {(h[0] * px + h[1] * py + h[2]) / w, (h[3] * px + h[4] * py + h[5]) / w};
  }
};

using Pixel = std::pair<int, int>;       // x, y
using Texel = std::pair<int, int>;       // column, row

// What the copies draw, pixel by pixel, sampling as SDL's nearest scaling does (pixel centres).
// Overlaps and copies outside the clip or the picture fail the test.
std::map<Pixel, Texel> shown(const std::vector<RowCopy>& copies, const PixelRect& clip) {
  std::map<Pixel, Texel> out;
  for (const RowCopy& c : copies) {
    EXPECT_EQ(c.src.h, 1);
    EXPECT_EQ(c.dst.h, 1);
    EXPECT_GE(c.src.x, 0);
    EXPECT_LE(c.src.x + c.src.w, kTexW);
    EXPECT_GE(c.dst.x, clip.x);
    EXPECT_LE(c.dst.x + c.dst.w, clip.x + clip.w);
    EXPECT_GE(c.dst.y, clip.y);
    EXPECT_LT(c.dst.y, clip.y + clip.h);
    for (int i = 0; i < c.dst.w; ++i) {
      int texel = c.src.x + static_cast<int>((i + 0.5) * c.src.w / c.dst.w);
      bool fresh = out.emplace(Pixel{c.dst.x + i, c.dst.y}, Texel{texel, c.src.y}).second;
      EXPECT_TRUE(fresh) << "pixel " << c.dst.x + i << "," << c.dst.y << " drawn twice";
    }
  }
  return out;
}

struct Case {
  const char* name;
  Mat4 toClip;
  RectF dest;
  RectF uv;
};

std::vector<Case> tippedCases() {
  return {
      {"road", playCamera() * Mat4::translation(480, 0, 0) * Mat4::rotationX(-55), {-480, 0, 960, 3072}, {0, 0, 1, 1}},
      {"tile", designCamera() * Mat4::translation(560, 10, 0) * Mat4::rotationX(-55), {0, 0, 360, 200}, {0, 0, 1, 1}},
      {"part of the picture", designCamera() * Mat4::translation(300, 60, 0) * Mat4::rotationX(-40),
       {0, 0, 300, 240}, {0.3f, 0.2f, 0.45f, 0.6f}},
      {"tipped towards the eye", playCamera() * Mat4::translation(200, 300, 0) * Mat4::rotationX(30),
       {0, 0, 500, 200}, {0, 0, 1, 1}},
      {"wider than the output", playCamera() * Mat4::translation(480, -20, 0) * Mat4::rotationX(-70),
       {-900, 0, 1800, 2000}, {0, 0, 1, 1}},
  };
}

// Every pixel whose centre the exact projection puts well inside the picture is drawn
// with the texel there (a texel edge may move by half a pixel); nothing outside is drawn.
void expectExact(const Case& c, const Viewport& vp, const PixelRect& clip, const std::map<Pixel, Texel>& drawn) {
  ExactView exact(c.toClip, vp);
  int missing = 0, extra = 0, wrong = 0;
  for (int py = clip.y; py < clip.y + clip.h; ++py) {
    for (int px = clip.x; px < clip.x + clip.w; ++px) {
      auto [x, y] = exact.local(px + 0.5, py + 0.5);
      double fx = (x - c.dest.x) / c.dest.w, fy = (y - c.dest.y) / c.dest.h;
      // Half a pixel's worth of picture on either side of each edge may go either way.
      auto [xr, yr] = exact.local(px + 1.0, py + 0.5);
      double halfPixelX = std::fabs((xr - x) / c.dest.w);
      auto [xd, yd] = exact.local(px + 0.5, py + 1.0);
      double halfPixelY = std::fabs((yd - y) / c.dest.h) / 2 + 1e-6;
      bool inside = fx > halfPixelX && fx < 1 - halfPixelX && fy > halfPixelY && fy < 1 - halfPixelY;
      bool outside = fx < -halfPixelX || fx > 1 + halfPixelX || fy < -halfPixelY || fy > 1 + halfPixelY;
      auto it = drawn.find({px, py});
      if (it == drawn.end()) {
        missing += inside;
        continue;
      }
      if (outside) {
        ++extra;
        continue;
      }
      double s = (c.uv.x + fx * c.uv.w) * kTexW, t = (c.uv.y + (1 - fy) * c.uv.h) * kTexH;
      double sSlack = halfPixelX * c.uv.w * kTexW + 1e-3, tSlack = 1e-3;
      bool columnOk = it->second.first == static_cast<int>(std::floor(s)) ||
                      std::fabs(s - std::round(s)) < sSlack;
      bool rowOk = it->second.second == static_cast<int>(std::floor(t)) || std::fabs(t - std::round(t)) < tSlack;
      wrong += !(columnOk && rowOk);
    }
  }
  EXPECT_EQ(missing, 0) << c.name;
  EXPECT_EQ(extra, 0) << c.name;
  EXPECT_EQ(wrong, 0) << c.name;
}

TEST(TiltedRows, EachPixelShowsTheTexelTheExactProjectionPutsThere) {
  Viewport vp(960, 540, 960, 540, engine::ResolutionPolicy::SHOW_ALL);
  PixelRect all = vp.designArea();
  for (const Case& c : tippedCases()) {
    std::vector<RowCopy> copies;
    ASSERT_TRUE(TiltedRows::plan(c.toClip, c.dest, c.uv, kTexW, kTexH, vp, all, copies)) << c.name;
    ASSERT_FALSE(copies.empty()) << c.name;
    expectExact(c, vp, all, shown(copies, all));
  }
}

TEST(TiltedRows, AClipCutsThePictureWithoutMovingItsTexels) {
  // Letterboxed output and a clip with odd edges that cut texels: the clipped copies
  // draw the same pixels as the whole picture does inside the clip, each still exact.
  Viewport vp(960, 540, 1280, 720, engine::ResolutionPolicy::SHOW_ALL);
  PixelRect whole{0, 0, 1280, 720};
  PixelRect clip{237, 101, 613, 389};
  for (const Case& c : tippedCases()) {
    std::vector<RowCopy> full, cut;
    ASSERT_TRUE(TiltedRows::plan(c.toClip, c.dest, c.uv, kTexW, kTexH, vp, whole, full)) << c.name;
    ASSERT_TRUE(TiltedRows::plan(c.toClip, c.dest, c.uv, kTexW, kTexH, vp, clip, cut)) << c.name;
    std::map<Pixel, Texel> fullShown = shown(full, whole), cutShown = shown(cut, clip);
    size_t inClip = 0;
    for (const auto& entry : fullShown) {
      const Pixel& p = entry.first;
      if (p.first < clip.x || p.first >= clip.x + clip.w || p.second < clip.y || p.second >= clip.y + clip.h) continue;
      ++inClip;
      EXPECT_TRUE(cutShown.count(p)) << c.name << " pixel " << p.first << "," << p.second;
    }
    EXPECT_EQ(cutShown.size(), inClip) << c.name;
    expectExact(c, vp, clip, cutShown);
  }
}

TEST(TiltedRows, PicturesWhoseRowsLeaveTheOutputRowsAreRefused) {
  Viewport vp(960, 540, 960, 540, engine::ResolutionPolicy::SHOW_ALL);
  PixelRect all = vp.designArea();
  Mat4 tipped = Mat4::translation(480, 100, 0) * Mat4::rotationX(-55);
  struct Refused {
    const char* name;
    Mat4 toClip;
  } cases[] = {
      {"turned about y", playCamera() * tipped * Mat4::rotationY(20)},
      {"turned in its plane", playCamera() * tipped * Mat4::rotationZ(10)},
      {"mirrored", playCamera() * tipped * Mat4::scaling(-1, 1, 1)},
      {"reaching behind the eye", playCamera() * Mat4::translation(480, 100, 0) * Mat4::rotationX(80)},
  };
  for (const Refused& c : cases) {
    std::vector<RowCopy> copies{{}};
    EXPECT_FALSE(TiltedRows::plan(c.toClip, {-200, 0, 400, 3000}, {0, 0, 1, 1}, kTexW, kTexH, vp, all, copies))
        << c.name;
    EXPECT_TRUE(copies.empty()) << c.name;
  }
  std::vector<RowCopy> copies;
  EXPECT_FALSE(TiltedRows::plan(playCamera() * tipped, {0, 0, 100, 100}, {0, 0, 0, 1}, kTexW, kTexH, vp, all, copies));
  EXPECT_FALSE(TiltedRows::plan(playCamera() * tipped, {0, 0, 100, 100}, {0, 0, 1, 1}, 0, kTexH, vp, all, copies));
}

}  // namespace
