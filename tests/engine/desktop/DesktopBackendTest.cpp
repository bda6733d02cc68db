// DesktopBackendTest.cpp: a headless run of the application draws every frame,
// saves the frames named by --screenshot, and hands SDL input to the dispatcher.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/Director.h"
#include "base/LayerColor.h"
#include "base/Log.h"
#include "base/MonotonicClock.h"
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

// A window on SDL's dummy video driver (the wall clock, no display needed) at 10 frames
// a second for four frames. build(scene, frames) sets the scene up (frames counts the
// frames run); push(frames) runs on a thread of its own and returns the moments, on the
// monotonic clock, at which it pushed lane-key presses of the keys s, d, f, ... in turn.
struct StampRun {
  struct delivered_t {
    Touch touch;
    int frame;
  };
  std::vector<delivered_t> delivered;
  std::vector<int64_t> pushedNs;

  void run(std::function<void(Scene*, std::atomic<int>&)> build,
           std::function<std::vector<int64_t>(std::atomic<int>&)> push) {
    const char* video = std::getenv("SDL_VIDEODRIVER");
    const std::string savedVideo = video ? video : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    AppOptions options;
    ASSERT_TRUE(parse({"--fps", "10", "--frames", "4", "--lane-keys", "s,d,f,space,j,k,l"}, options));
    std::atomic<int> frames{0};
    struct StampApp : Application {
      std::function<void(Scene*)> build;
      bool applicationDidFinishLaunching() override {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        build(scene);
        return true;
      }
    } app;
    app.build = [&](Scene* scene) {
      scene->schedule([&](float) { ++frames; }, 0, "count");
      auto* listener = TouchAllAtOnceListener::create();
      listener->onTouchesBegan = [&](const std::vector<Touch>& touches) {
        for (const Touch& t : touches) delivered.push_back({t, frames.load()});
      };
      TouchDispatcher::getInstance()->addListener(listener, scene);
      build(scene, frames);
    };
    DesktopBackend backend;
    ASSERT_TRUE(backend.start(app, options));
    ASSERT_FALSE(backend.renderer().isHeadless());
    std::thread pusher([&] { pushedNs = push(frames); });
    EXPECT_EQ(app.run(options), 0);
    pusher.join();
    backend.stop();
    if (savedVideo.empty()) unsetenv("SDL_VIDEODRIVER"); else setenv("SDL_VIDEODRIVER", savedVideo.c_str(), 1);
  }
  // Press `i` of the lane keys s, d, f, ... pushed now; its moment.
  static int64_t pushLaneKey(int i) {
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.keysym.sym = std::array{SDLK_s, SDLK_d, SDLK_f}[static_cast<size_t>(i)];
    const int64_t at = monotonicNs();
    SDL_PushEvent(&press);
    return at;
  }
  // Every press delivered, in order, with a stamp at most maxLagMs after its push.
  void expectStampsWithin(int64_t maxLagMs) const {
    ASSERT_EQ(delivered.size(), pushedNs.size());
    for (size_t i = 0; i < delivered.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(delivered[i].touch.id, DesktopInput::kLaneTouchIdBase + static_cast<int>(i));
      const int64_t lagNs = delivered[i].touch.stampNs - pushedNs[i];
      EXPECT_GE(lagNs, 0);
      EXPECT_LT(lagNs, maxLagMs * 1'000'000);
    }
  }
};

// At 10 frames a second two lane keys pressed 20 ms apart early in one frame's wait are
// taken as they come, while the loop waits: each stamp lies just after its push, not at
// the frame 70 ms later that delivers both.
TEST(DesktopBackend, EventsAreTakenWhileAFrameWaitsAndStampedThen) {
  StampRun run;
  run.run([](Scene*, std::atomic<int>&) {},
          [](std::atomic<int>& frames) {
            while (frames.load() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::vector<int64_t> at;
            for (int i = 0; i < 2; ++i) {
              std::this_thread::sleep_for(std::chrono::milliseconds(i == 0 ? 5 : 20));
              at.push_back(StampRun::pushLaneKey(i));
            }
            return at;
          });
  ASSERT_EQ(run.delivered.size(), 2u);
  EXPECT_EQ(run.delivered[0].frame, run.delivered[1].frame) << "both wait for the next frame";
  run.expectStampsWithin(15);
}

// The second frame's step is long: 300 timers of 0.2 ms each, 60 ms in all. A press
// pushed 10 ms into it is taken between two timers, not 50 ms later when the frame ends.
TEST(DesktopBackend, EventsAreTakenDuringALongFrameStep) {
  std::atomic<int64_t> busyFromNs{0};
  StampRun run;
  run.run(
      [&](Scene* scene, std::atomic<int>& frames) {
        for (int k = 0; k < 300; ++k) {
          scene->schedule(
              [&, k](float) {
                if (frames.load() != 2) return;
                if (k == 0) busyFromNs = monotonicNs();
                const int64_t until = monotonicNs() + 200'000;
                while (monotonicNs() < until) {
                }
              },
              0, "busy" + std::to_string(k));
        }
      },
      [&](std::atomic<int>&) {
        while (busyFromNs.load() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
            std::chrono::nanoseconds(busyFromNs.load() + 10'000'000)));
        return std::vector<int64_t>{StampRun::pushLaneKey(0)};
      });
  run.expectStampsWithin(15);
}

// A controller button pressed while a frame waits is taken and stamped then, as a key
// is: its lane's touch carries the moment of the press, not the frame's.
TEST(DesktopBackend, ControllerPressesAreTakenAndStampedLikeKeys) {
  // The dummy driver's window never has the keyboard focus, without which SDL keeps
  // joystick events from a window in the background.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  int device = -1;
  SDL_Joystick* stick = nullptr;
  StampRun run;
  run.run(
      [&](Scene*, std::atomic<int>&) {  // the backend has started the joystick subsystem
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_ARCADE_STICK, 0, 10, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        stick = SDL_JoystickOpen(device);
        ASSERT_NE(stick, nullptr);
        char guid[33] = {};
        SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(stick), guid, sizeof guid);
        LanePads::Bindings pads{};
        pads[0] = LanePads::parseControl(std::string(guid) + ":b8").value();
        DesktopBackend::getInstance()->input().setLanePads(pads);
      },
      [&](std::atomic<int>& frames) {
        while (frames.load() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const int64_t at = monotonicNs();
        SDL_JoystickSetVirtualButton(stick, 8, 1);
        SDL_JoystickClose(stick);  // ours; the backend keeps its own until it stops
        return std::vector<int64_t>{at};
      });
  SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
  ASSERT_EQ(run.delivered.size(), 1u);
  run.expectStampsWithin(15);
}

}  // namespace
