// OffscreenRenderTest.cpp: the software renderer draws shapes, a picture, Japanese
// text and a perspective-tilted picture like the reference frame; caches, clipping,
// letterboxing and capture work without a display.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "ReferencePictures.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "render/ProjectionView.h"
#include "render/Renderer.h"
#include "render/ScreenshotSchedule.h"
#include "support/SurfaceCompare.h"
#include "support/TestPaths.h"

namespace {

using engine::Affine2D;
using engine::Fill;
using engine::Mat4;
using engine::Renderer;
using engine::RendererConfig;
using engine::Rgba;

// Red is 16 here, apart from the 0 of a letterbox border and the 255 of the drawn shapes, so the
// tests below can tell the background by its red channel alone.
constexpr Rgba kNavy{16, 24, 48, 255};
constexpr int kTolerance = 8;     // per channel
// The limit works both ways: an unchanged frame must stay at or below it, and a deliberately
// changed one must exceed it.
constexpr int kAllowedPixels = 50; // of 518400

struct Variant {
  float circleShift = 0.0f;
  bool hideText = false;
};

class OffscreenRender : public ::testing::Test {
 protected:
  // A fatal assertion in here makes gtest skip the test body, so no test runs on a renderer that
  // failed to open.
  void SetUp() override {
    dir = testing_support::makeTempDir("render");
    picture = render_test::writeTestPicture(dir);
    RendererConfig config;
    config.headless = true;
    ASSERT_TRUE(renderer.init(config));
    ASSERT_TRUE(renderer.isHeadless());
  }

  // Every primitive once, as a screen of the game would use them.
  void drawPrimitives(const Variant& v) {
    engine::Canvas& canvas = renderer.beginFrame(kNavy);
    Affine2D id;
    canvas.fillRect(id, {40, 380, 200, 120}, Fill::solid({232, 184, 48, 255}));
    canvas.fillRoundedRect(id, {280, 380, 200, 120}, 24, Fill::solid({48, 200, 232, 255}), 0.8f);
    canvas.fillCircle(id, {600 + v.circleShift, 440}, 60, Fill::solid({72, 200, 96, 255}));
    canvas.fillRing(id, {780, 440}, 60, 40, Fill::solid({160, 160, 170, 255}));
    canvas.fillRect(id, {40, 220, 200, 120}, Fill::vertical({232, 64, 64, 255}, {64, 64, 232, 255}));
    // The rotation applies first. The rectangle below is centred on the origin, so it turns about
    // its own middle, which then lands at (380, 280).
    Affine2D turned = Affine2D::translation(380, 280) * Affine2D::rotation(30);
    canvas.fillRoundedRect(turned, {-90, -40, 180, 80}, 16, Fill::horizontal({255, 255, 255, 255}, {232, 184, 48, 0}));
    const engine::Texture* tex = renderer.textures().get(picture);
    // A failed ASSERT returns from this helper only, not from the calling test, and the macro
    // needs the enclosing function to return void.
    ASSERT_NE(tex, nullptr);
    // The 64-pixel picture is drawn at twice its size and turned about its centre.
    canvas.drawTexture(Affine2D::translation(624, 284) * Affine2D::rotation(15), *tex, {-64, -64, 128, 128}, {});
    // A clipped circle: only its part inside the box shows.
    canvas.pushClip(id, {720, 220, 200, 120});
    // The centre sits on the lower edge of the box and y grows upward, so only the upper half
    // shows, from y 220 to 310.
    canvas.fillCircle(id, {820, 220}, 90, Fill::solid({200, 96, 200, 255}));
    // Without this the text and the tilted picture below would be cut by the same box.
    canvas.popClip();
    if (!v.hideText) {
      engine::TextImage text = renderer.textImage("こんにちは、世界 Korumeli", 32, {255, 255, 255, 255});
      ASSERT_NE(text.texture, nullptr);
      canvas.drawTexture(id, *text.texture, {40, 150, text.width, text.height}, {});
    }
    // A picture lying on a road tipped back, seen through the design camera.
    Mat4 toClip = engine::ProjectionView::forDesign(960, 540).viewProjection() * Mat4::translation(560, 10, 0) *
                  Mat4::rotationX(-55);
    // The picture is hinged on its bottom edge, which stays in the design plane from x 560 to 920.
    // Its top edge goes to about z = -164 (200 times the sine of 55 degrees), so it is farther
    // from the eye and drawn narrower.
    canvas.drawTexture3D(toClip, *tex, {0, 0, 360, 200}, {});
    renderer.endFrame();
  }

  // The caller owns the surface and releases it with SDL_FreeSurface.
  SDL_Surface* frame() { return renderer.readFrame(); }

  Renderer renderer;
  std::string dir;
  std::string picture;
};

TEST_F(OffscreenRender, PrimitivesMatchTheReferenceAndMovedOrHiddenShapesDoNot) {
  drawPrimitives({});
  SDL_Surface* drawn = frame();
  ASSERT_NE(drawn, nullptr);
  // The drawn frame is passed along because an update run writes it out as the new reference
  // before loading it.
  SDL_Surface* reference = render_test::loadReference(testing_support::dataPath("render/primitives.png"), drawn);
  ASSERT_NE(reference, nullptr) << "tests/data/render/primitives.png missing";
  testing_support::SurfaceDifference same = testing_support::compareSurfaces(drawn, reference, kTolerance);
  EXPECT_FALSE(same.sizeMismatch);
  EXPECT_LE(same.differing, kAllowedPixels) << "max channel difference " << same.maxChannel;

  // These controls prove that the comparison can fail. Moving a circle of radius 60 by 6 changes
  // two crescents of together about 4 * 60 * 6 = 1440 pixels, far above the limit.
  for (Variant changed : {Variant{6.0f, false}, Variant{0.0f, true}}) {
    drawPrimitives(changed);
    SDL_Surface* other = frame();
    EXPECT_GT(testing_support::compareSurfaces(other, reference, kTolerance).differing, kAllowedPixels)
        << "shift " << changed.circleShift << " hidden text " << changed.hideText;
    SDL_FreeSurface(other);
  }
  SDL_FreeSurface(reference);
  SDL_FreeSurface(drawn);
}

TEST_F(OffscreenRender, DesignCoordinatesHaveTheirOriginBottomLeft) {
  engine::Canvas& canvas = renderer.beginFrame(kNavy);
  canvas.fillRect({}, {0, 0, 10, 10}, Fill::solid({255, 0, 0, 255}));
  renderer.endFrame();
  SDL_Surface* s = frame();
  // Rows count from the top, so row 537 of 540 is design y = 2, inside the 10 by 10 square.
  SDL_Color bottomLeft = render_test::pixelAt(s, 2, 537);
  SDL_Color topLeft = render_test::pixelAt(s, 2, 2);
  EXPECT_EQ(bottomLeft.r, 255);
  EXPECT_EQ(topLeft.r, kNavy.r);
  SDL_FreeSurface(s);
}

TEST_F(OffscreenRender, LetterboxKeepsBordersBlackAndClipsToTheDesignArea) {
  RendererConfig wide;
  wide.headless = true;
  wide.outputWidth = 1280;
  // Initialises the fixture's renderer a second time, now with an output wider than the design
  // area: (1280 - 960) / 2 leaves a border of 160 on each side.
  ASSERT_TRUE(renderer.init(wide));
  engine::Canvas& canvas = renderer.beginFrame(kNavy);
  // Unclipped, this would cover output x from 60 to 1260, and so the border pixels 100 and 1200
  // checked below.
  canvas.fillRect({}, {-100, 0, 1200, 20}, Fill::solid({255, 255, 255, 255}));  // wider than the design area
  renderer.endFrame();
  SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, 1280, 540, 32, SDL_PIXELFORMAT_RGBA32);
  // Reads the whole output from SDL, borders included; the null rectangle means the entire target.
  SDL_RenderReadPixels(renderer.sdlRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32, whole->pixels, whole->pitch);
  EXPECT_EQ(render_test::pixelAt(whole, 100, 530).r, 0);    // border stays black
  EXPECT_EQ(render_test::pixelAt(whole, 165, 530).r, 255);  // design x = 5
  EXPECT_EQ(render_test::pixelAt(whole, 165, 10).r, kNavy.r);
  EXPECT_EQ(render_test::pixelAt(whole, 1200, 530).r, 0);
  SDL_FreeSurface(whole);
}

TEST_F(OffscreenRender, MissingPictureDrawsNothingAndLogsOnce) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(renderer.textures().get(dir + "/missing.png"), nullptr);
  EXPECT_EQ(renderer.textures().get(dir + "/missing.png"), nullptr);
  std::filesystem::copy_file(picture, dir + "/notapicture.png");
  // 20 bytes keep the 8-byte PNG signature but end inside the header chunk, so the file looks like
  // a PNG yet cannot be decoded.
  std::filesystem::resize_file(dir + "/notapicture.png", 20);  // truncated
  EXPECT_EQ(renderer.textures().get(dir + "/notapicture.png"), nullptr);
  std::string err = testing::internal::GetCapturedStderr();
  size_t lines = 0;
  for (size_t at = err.find("RENDER:"); at != std::string::npos; at = err.find("RENDER:", at + 1)) ++lines;
  // One line for the missing file, although it was asked for twice, and one for the truncated
  // file.
  EXPECT_EQ(lines, 2u) << err;

  // A JPEG loads like a PNG.
  SDL_Surface* pic = IMG_Load(picture.c_str());
  IMG_SaveJPG(pic, (dir + "/picture.jpg").c_str(), 90);
  SDL_FreeSurface(pic);
  const engine::Texture* jpeg = renderer.textures().get(dir + "/picture.jpg");
  ASSERT_NE(jpeg, nullptr);
  // Only the width is checked, as JPEG compression does not keep pixel values exact.
  EXPECT_EQ(jpeg->width(), 64);
}

TEST_F(OffscreenRender, CachesHandOutOneTextureAndThePurgeEmptiesThem) {
  const engine::Texture* pic = renderer.textures().get(picture);
  EXPECT_EQ(renderer.textures().get(picture), pic);
  auto white = renderer.textImage("スコア", 24, {255, 255, 255, 255});
  EXPECT_EQ(renderer.textImage("スコア", 24, {255, 255, 255, 255}).texture, white.texture);
  // Colour and size are part of what identifies a cached text: the same string in red, or at 30,
  // gets its own texture. With the white one at 24 that makes the three entries counted below.
  EXPECT_NE(renderer.textImage("スコア", 24, {255, 0, 0, 255}).texture, white.texture);
  EXPECT_NE(renderer.textImage("スコア", 30, {255, 255, 255, 255}).texture, white.texture);
  EXPECT_EQ(renderer.texts().size(), 3u);
  EXPECT_EQ(renderer.textImage("", 24, {}).texture, nullptr);
  // The texture pointers taken above are not used after this point.
  renderer.purgeCaches();
  EXPECT_EQ(renderer.textures().size(), 0u);
  EXPECT_EQ(renderer.texts().size(), 0u);
}

TEST_F(OffscreenRender, FontMetricsMeasureTheDrawnFont) {
  engine::FontMetrics& metrics = engine::FontMetrics::get();
  // Initialising the renderer in SetUp has put the font-backed metrics in the global place; the
  // last check shows that shutdown takes them out again.
  ASSERT_NE(dynamic_cast<engine::TtfFontMetrics*>(&metrics), nullptr);
  float one = metrics.measureWidth("あ", 32);
  EXPECT_GT(one, 20.0f);
  EXPECT_NEAR(metrics.measureWidth("ああ", 32), 2 * one, 1.0f);
  // Twice the characters at twice the size give four times the width, and the tolerance doubles
  // too.
  EXPECT_NEAR(metrics.measureWidth("ああ", 64), 4 * one, 2.0f);
  EXPECT_NEAR(metrics.measureWidth("ああ\nあ", 32), 2 * one, 1.0f);  // the widest line
  auto drawn = renderer.textImage("ああ", 32, {});
  EXPECT_NEAR(drawn.width, metrics.measureWidth("ああ", 32), 1.0f);
  EXPECT_GE(metrics.lineHeight(32), 32.0f);
  renderer.shutdown();
  EXPECT_EQ(dynamic_cast<engine::TtfFontMetrics*>(&engine::FontMetrics::get()), nullptr);
}

// Mixed text is measured and drawn run by run: the parts' widths add up, the drawn
// line is as wide as measured, and Latin letters are proportional ("i" narrower than "W").
// A wrapped block stacks its lines one line skip apart.
TEST_F(OffscreenRender, MixedScriptsMeasureAndDrawAsTheirRunsAndBlocksWrap) {
  engine::FontMetrics& metrics = engine::FontMetrics::get();
  const float latin = metrics.measureWidth("Score ", 24), japanese = metrics.measureWidth("スコア", 24);
  EXPECT_NEAR(metrics.measureWidth("Score スコア", 24), latin + japanese, 1.0f);
  // In a fixed-width font both strings would be equally wide, so this fails if Latin letters fall
  // back to one.
  EXPECT_LT(metrics.measureWidth("iiii", 24), metrics.measureWidth("WWWW", 24) / 2);
  auto line = renderer.textImage("Score スコア 100点", 24, {255, 255, 255, 255});
  ASSERT_NE(line.texture, nullptr);
  EXPECT_NEAR(line.width, metrics.measureWidth("Score スコア 100点", 24), 2.0f);
  auto block = renderer.textImage("データを確認しています。楽曲の画像と試聴データをダウンロードします", 24,
                                  {255, 255, 255, 255}, 200.0f);
  ASSERT_NE(block.texture, nullptr);
  EXPECT_LE(block.width, 200.0f);
  // 34 * 24 is 816, more than four lines of 200, so three lines is a loose lower bound that leaves
  // room for the font's real widths.
  EXPECT_GE(block.height, 3 * metrics.lineHeight(24) - 1.0f);  // 34 characters of about 24 in 200
}

TEST_F(OffscreenRender, CaptureSavesTheNextFrameAndReportsItsPath) {
  std::string path = dir + "/shots/capture.png";
  bool called = false, ok = false;
  std::string reported;
  // The callback writes to locals by reference, so the queue must be drained before this test
  // returns.
  renderer.captureNextFrame(path, [&](bool succeeded, const std::string& p) {
    called = true;
    ok = succeeded;
    reported = p;
  });
  drawPrimitives({});
  // The result is delivered through the main-thread queue, so called is checked only after
  // draining it.
  engine::MainThreadQueue::getInstance().drain();
  ASSERT_TRUE(called);
  EXPECT_TRUE(ok);
  EXPECT_EQ(reported, path);
  SDL_Surface* saved = IMG_Load(path.c_str());
  SDL_Surface* drawn = frame();
  // Zero tolerance is possible because PNG is lossless, and reading the frame still returns the
  // picture that was captured.
  EXPECT_EQ(testing_support::compareSurfaces(saved, drawn, 0).differing, 0);
  SDL_FreeSurface(saved);
  SDL_FreeSurface(drawn);

  // A path that cannot be written reports failure.
  engine::setLogQuiet(true);
  // The parent of this path is a regular file, so nothing can be created below it. ok is still
  // true from the first capture, so false also proves that the callback ran.
  renderer.captureNextFrame(picture + "/inside-a-file.png", [&](bool succeeded, const std::string&) { ok = succeeded; });
  drawPrimitives({});
  engine::MainThreadQueue::getInstance().drain();
  engine::setLogQuiet(false);
  EXPECT_FALSE(ok);
}

// A disk that takes no more bytes (no file of this process may grow, as when it is full)
// fails the capture, and no cut-off picture is left under the name.
TEST_F(OffscreenRender, CaptureOnADiskThatTakesNoBytesReportsFailureAndLeavesNoFile) {
  const std::string path = dir + "/full.png";
  bool called = false, ok = true;
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit none = saved;
  // Only the soft limit drops. The hard limit stays, which lets the process raise the soft one
  // again afterwards.
  none.rlim_cur = 0;
  // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error instead, so
  // this has to come before the limit is set.
  void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  engine::setLogQuiet(true);
  setrlimit(RLIMIT_FSIZE, &none);
  renderer.captureNextFrame(path, [&](bool succeeded, const std::string&) {
    called = true;
    ok = succeeded;
  });
  drawPrimitives({});
  engine::MainThreadQueue::getInstance().drain();
  // Limit, signal handler and logging are restored before the first ASSERT, since an early return
  // would carry them into later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, handler);
  engine::setLogQuiet(false);
  ASSERT_TRUE(called);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace

namespace {

TEST_F(OffscreenRender, ScreenshotOptionSavesTheFrameOfItsNumber) {
  engine::ScreenshotSchedule shots;
  engine::setLogQuiet(true);
  // Rejected are frame 0, a number that is missing, negative or has trailing letters, and a
  // missing path or colon.
  for (const char* bad : {"0:a.png", "x:a.png", "3:", "3", ":a.png", "-1:a.png", "2x:a.png"}) {
    EXPECT_FALSE(shots.add(bad)) << bad;
  }
  engine::setLogQuiet(false);
  ASSERT_TRUE(shots.add("3:" + dir + "/third.png"));
  ASSERT_TRUE(shots.add("5:" + dir + "/fifth.png"));
  for (int frame = 1; frame <= 4; ++frame) {
    // Comes before beginFrame so that the capture is armed for the frame about to be drawn; the
    // third call belongs to frame 3.
    shots.beforeFrame(renderer);
    engine::Canvas& canvas = renderer.beginFrame(kNavy);
    // The circle moves 100 to the right per frame, so its place in a saved picture tells which
    // frame was saved.
    canvas.fillCircle({}, {100.0f * static_cast<float>(frame), 270}, 40, Fill::solid({255, 255, 255, 255}));
    renderer.endFrame();
  }
  testing::internal::CaptureStderr();
  engine::MainThreadQueue::getInstance().drain();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("frame 3 saved"), std::string::npos);
  EXPECT_EQ(shots.pending(), 1u);  // frame 5 not drawn yet
  SDL_Surface* third = IMG_Load((dir + "/third.png").c_str());
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(render_test::pixelAt(third, 300, 270).r, 255);  // the third frame's circle
  // The fourth frame's circle covers x 360 to 440, so navy here rules out a capture one frame
  // late.
  EXPECT_EQ(render_test::pixelAt(third, 400, 270).r, kNavy.r);
  SDL_FreeSurface(third);
}

}  // namespace

namespace {

TEST(RendererFallback, NoDisplayMeansOffscreen) {
  const char* previous = std::getenv("SDL_VIDEODRIVER");
  // Copied, because setenv may invalidate the pointer that getenv returned.
  std::string saved = previous ? previous : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  engine::Renderer renderer;
  engine::setLogQuiet(true);
  bool opened = renderer.init({});  // a window was asked for
  engine::setLogQuiet(false);
  // Restored before the assertions; a variable that was not set is removed again rather than left
  // empty.
  if (previous) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_VIDEODRIVER");
  ASSERT_TRUE(opened);
  EXPECT_TRUE(renderer.isHeadless());
  EXPECT_EQ(renderer.viewport().outputWidth(), 960);
}

}  // namespace
