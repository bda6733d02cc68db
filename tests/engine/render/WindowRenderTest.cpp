// WindowRenderTest.cpp: a real window renders a frame and the capture path saves it.
// Needs a display: ctest runs it under xvfb-run with KORUMELI_REQUIRE_DISPLAY=1;
// elsewhere it is skipped when there is no DISPLAY.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "ReferencePictures.h"
#include "base/MainThreadQueue.h"
#include "render/ProjectionView.h"
#include "render/Renderer.h"
#include "support/SurfaceCompare.h"
#include "support/TestPaths.h"

namespace {

// The capture is asked for before the frame starts, and its result is read only after endFrame and
// a drain of the main thread queue. The saved PNG is then loaded from disk, so the check covers
// the file and not just the callback.
TEST(RendererWindow, DrawsAFrameAndCapturesIt) {
  // With the variable set, a missing DISPLAY no longer skips the test: it goes on, and the init
  // and isHeadless assertions turn the lack of a window into a failure.
  bool required = std::getenv("KORUMELI_REQUIRE_DISPLAY") != nullptr;
  if (!std::getenv("DISPLAY") && !required) GTEST_SKIP() << "no display";
  engine::Renderer renderer;
  engine::RendererConfig config;
  ASSERT_TRUE(renderer.init(config));
  ASSERT_FALSE(renderer.isHeadless()) << "no window opened";
  EXPECT_STREQ(SDL_GetWindowTitle(renderer.window()), "Korumeli");
  EXPECT_TRUE(SDL_GetWindowFlags(renderer.window()) & SDL_WINDOW_RESIZABLE);

  std::string path = testing_support::makeTempDir("window") + "/frame.png";
  bool ok = false;
  // ok starts false, so a callback that never runs fails the test just like one that reports an
  // error.
  renderer.captureNextFrame(path, [&](bool succeeded, const std::string&) { ok = succeeded; });
  engine::Canvas& canvas = renderer.beginFrame({16, 24, 48, 255});
  canvas.fillCircle({}, {480, 270}, 120, engine::Fill::solid({232, 184, 48, 255}));
  if (auto text = renderer.textImage("ウィンドウ", 40, {255, 255, 255, 255}); text.texture) {
    canvas.drawTexture({}, *text.texture, {380, 60, text.width, text.height}, {});
  }
  renderer.endFrame();
  engine::MainThreadQueue::getInstance().drain();
  ASSERT_TRUE(ok);

  SDL_Surface* saved = IMG_Load(path.c_str());
  ASSERT_NE(saved, nullptr);
  // RGBA32 puts the bytes in memory as red, green, blue, alpha on any byte order, which the 4-byte
  // step and centre[0] below rely on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(saved, SDL_PIXELFORMAT_RGBA32, 0);
  std::set<Uint32> colours;
  for (int y = 0; y < rgba->h; y += 3) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch);
    for (int x = 0; x < rgba->w; x += 3) colours.insert(row[x]);
  }
  // A frame with nothing but its background would give one colour. Background and circle give two,
  // so the third has to come from something else, such as the text or blended edges.
  EXPECT_GE(colours.size(), 3u) << "the captured frame is blank";
  // The circle is centred on 480,270, the middle of a 960 by 540 design, so this pixel should have
  // its red, 232, and not the background's 16.
  const Uint8* centre = static_cast<const Uint8*>(rgba->pixels) + (rgba->h / 2) * rgba->pitch + (rgba->w / 2) * 4;
  EXPECT_EQ(centre[0], 232);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(saved);

  SDL_Event f11{};
  f11.type = SDL_KEYDOWN;
  f11.key.keysym.sym = SDLK_F11;
  EXPECT_TRUE(renderer.handleEvent(f11));
  EXPECT_TRUE(SDL_GetWindowFlags(renderer.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  EXPECT_TRUE(renderer.handleEvent(f11));
  EXPECT_FALSE(SDL_GetWindowFlags(renderer.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// A tipped and a turned see-through picture, as the software renderer draws them
// (row copies and the blend scratch), read back from the design area.
SDL_Surface* drawPictures(engine::Renderer& renderer) {
  // SDL_FillRect stores alpha without blending, so the picture has an opaque border 8 pixels wide
  // around a 16 by 16 middle with alpha 120. Both kinds of pixel go through each drawing path.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 232, 184, 48, 255));
  SDL_Rect inner{8, 8, 16, 16};
  SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, 48, 200, 232, 120));
  const engine::Texture* picture = renderer.textures().add("window-picture.png", s);
  SDL_FreeSurface(s);
  if (!picture) return nullptr;
  engine::Canvas& canvas = renderer.beginFrame({16, 24, 48, 255});
  // The tip is about the picture's own bottom edge, local y 0, and is applied before the move. It
  // keeps picture rows level on the output, while the 25 degree turn below does not.
  engine::Mat4 toClip = engine::ProjectionView::forDesign(960, 540).viewProjection() *
                        engine::Mat4::translation(200, 0, 0) * engine::Mat4::rotationX(-60);
  canvas.drawTexture3D(toClip, *picture, {0, 0, 560, 600}, {255, 220, 200, 255}, 0.9f);
  canvas.drawTexture(engine::Affine2D::translation(760, 300) * engine::Affine2D::rotation(25), *picture,
                     {-80, -80, 160, 160}, {200, 255, 255, 255}, 0.8f);
  renderer.endFrame();
  // The caller owns the returned surface and frees it.
  return renderer.readFrame();
}

TEST(RendererWindow, SoftwareWindowDrawsPicturesLikeTheOffscreenRenderer) {
  bool required = std::getenv("KORUMELI_REQUIRE_DISPLAY") != nullptr;
  if (!std::getenv("DISPLAY") && !required) GTEST_SKIP() << "no display";
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");  // as on displays without an accelerated renderer
  engine::Renderer window;
  bool opened = window.init({});
  // The hint changes again before the assertions, because a failed ASSERT returns at once and
  // would leave the software driver chosen for later tests.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
  ASSERT_TRUE(opened);
  ASSERT_FALSE(window.isHeadless()) << "no window opened";
  SDL_Surface* onWindow = drawPictures(window);
  // The window's frame is compared after this shutdown, so the surface must not depend on its
  // renderer.
  window.shutdown();

  engine::Renderer offscreen;
  engine::RendererConfig headless;
  headless.headless = true;
  ASSERT_TRUE(offscreen.init(headless));
  SDL_Surface* offscreenFrame = drawPictures(offscreen);
  ASSERT_NE(onWindow, nullptr);
  ASSERT_NE(offscreenFrame, nullptr);
  testing_support::SurfaceDifference d = testing_support::compareSurfaces(onWindow, offscreenFrame, 2);
  EXPECT_FALSE(d.sizeMismatch);
  EXPECT_EQ(d.differing, 0) << "max channel difference " << d.maxChannel;
  SDL_FreeSurface(onWindow);
  SDL_FreeSurface(offscreenFrame);
}

}  // namespace
