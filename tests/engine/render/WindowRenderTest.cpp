// WindowRenderTest.cpp: a real window renders a frame and the capture path saves it.
// Needs a display: ctest runs it under xvfb-run with KORUMELI_REQUIRE_DISPLAY=1;
// elsewhere it is skipped when there is no DISPLAY.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "base/MainThreadQueue.h"
#include "render/Renderer.h"
#include "support/TestPaths.h"

namespace {

TEST(RendererWindow, DrawsAFrameAndCapturesIt) {
  bool required = std::getenv("KORUMELI_REQUIRE_DISPLAY") != nullptr;
  if (!std::getenv("DISPLAY") && !required) GTEST_SKIP() << "no display";
  engine::Renderer renderer;
  engine::RendererConfig config;
  ASSERT_TRUE(renderer.init(config));
  ASSERT_FALSE(renderer.isHeadless()) << "no window opened";
  EXPECT_STREQ(SDL_GetWindowTitle(renderer.window()), "korumeli");
  EXPECT_TRUE(SDL_GetWindowFlags(renderer.window()) & SDL_WINDOW_RESIZABLE);

  std::string path = testing_support::makeTempDir("window") + "/frame.png";
  bool ok = false;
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
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(saved, SDL_PIXELFORMAT_RGBA32, 0);
  std::set<Uint32> colours;
  for (int y = 0; y < rgba->h; y += 3) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch);
    for (int x = 0; x < rgba->w; x += 3) colours.insert(row[x]);
  }
  EXPECT_GE(colours.size(), 3u) << "the captured frame is blank";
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

}  // namespace
