// DesktopBackendTest.cpp: a headless run of the application draws every frame,
// saves the frames named by --screenshot, and hands SDL input to the dispatcher.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Director.h"
#include "base/LayerColor.h"
#include "base/Log.h"
#include "base/Scene.h"
#include "desktop/DesktopBackend.h"
#include "input/TouchAllAtOnceListener.h"
#include "input/TouchDispatcher.h"
#include "platform/Application.h"
#include "platform/CommandLine.h"
#include "desktop/DesktopBackend.h"
#include "support/SurfaceCompare.h"
#include "support/TestPaths.h"

namespace {

using namespace engine;

// A white square that moves 100 units right every frame.
struct MovingApp : Application {
  Node* square = nullptr;
  bool applicationDidFinishLaunching() override {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(16, 24, 48, 255)));
    square = LayerColor::create(Color4B(255, 255, 255, 255), 40, 40);
    scene->addChild(square);
    square->schedule([this](float) { square->setPositionX(square->getPositionX() + 100); }, 0, "move");
    Director::getInstance()->runWithScene(scene);
    return true;
  }
};

bool parse(std::vector<const char*> args, AppOptions& options) {
  CommandLine line;
  DesktopBackend::addOptions(line);
  args.insert(args.begin(), "korumeli");
  std::string error;
  return line.parse(static_cast<int>(args.size()), args.data(), [](const char*) -> const char* { return nullptr; },
                    options, error);
}

TEST(DesktopBackend, HeadlessRunSavesTheFramesOfEveryScreenshotOption) {
  std::string dir = testing_support::makeTempDir("backend");
  std::string second = "--screenshot=2:" + dir + "/second.png", third = dir + "/third.png";
  AppOptions options;
  ASSERT_TRUE(parse({"--headless", "--frames", "4", second.c_str(), "--screenshot", ("3:" + third).c_str()}, options));
  MovingApp app;
  DesktopBackend backend;
  ASSERT_TRUE(backend.start(app, options));
  EXPECT_TRUE(backend.renderer().isHeadless());
  EXPECT_EQ(DesktopBackend::getInstance(), &backend);
  EXPECT_EQ(app.run(options), 0);
  EXPECT_EQ(backend.renderer().frameCount(), 4u);
  SDL_Surface* a = IMG_Load((dir + "/second.png").c_str());
  SDL_Surface* b = IMG_Load(third.c_str());
  ASSERT_TRUE(a && b);
  // The square has moved between the two frames.
  EXPECT_GT(testing_support::compareSurfaces(a, b, 8).differing, 1000);
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
  backend.stop();
  EXPECT_EQ(DesktopBackend::getInstance(), nullptr);
}

TEST(DesktopBackend, MalformedScreenshotOptionStopsTheStart) {
  AppOptions options;
  ASSERT_TRUE(parse({"--headless", "--screenshot", "first:shot.png"}, options));
  MovingApp app;
  DesktopBackend backend;
  setLogQuiet(true);
  EXPECT_FALSE(backend.start(app, options));
  setLogQuiet(false);
}

TEST(DesktopBackend, SdlEventsReachTheTouchDispatcher) {
  AppOptions options;
  ASSERT_TRUE(parse({"--headless", "--lane-keys", "q,w,e,r,t,y,u"}, options));
  MovingApp app;
  app.setClock(Application::Clock::Virtual);
  DesktopBackend backend;
  ASSERT_TRUE(backend.start(app, options));
  Director* director = Director::getInstance();
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  ASSERT_TRUE(app.stepFrame());  // the scene starts running
  std::vector<Touch> began;
  auto* listener = TouchAllAtOnceListener::create();
  listener->onTouchesBegan = [&](const std::vector<Touch>& touches) { began = touches; };
  TouchDispatcher::getInstance()->addListener(listener, director->getRunningScene());

  DesktopInput::LanePoints points{};
  points[1] = {224, 81};  // where the game puts its lanes
  backend.input().setLanePoints(points);
  SDL_Event press{};
  press.type = SDL_KEYDOWN;
  press.key.keysym.sym = SDLK_w;  // the second lane with these keys
  ASSERT_EQ(SDL_PushEvent(&press), 1);
  ASSERT_TRUE(app.stepFrame());  // the pump hands it on
  ASSERT_EQ(began.size(), 1u);
  EXPECT_EQ(began[0].id, DesktopInput::kLaneTouchIdBase + 1);
  EXPECT_FLOAT_EQ(began[0].x, 224);
  EXPECT_FLOAT_EQ(began[0].y, 81);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(app.stepFrame());  // closing the window ends the run
  director->end();
}

}  // namespace
