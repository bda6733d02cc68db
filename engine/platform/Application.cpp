// Application.cpp: launch, the frame loop with its two clocks, background and foreground.
#include "platform/Application.h"

#include <chrono>
#include <thread>

#include "base/Director.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "platform/FileUtils.h"
#include "platform/HttpClient.h"

namespace engine {

namespace {
Application* gInstance = nullptr;

double wallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Application::Application() {
  if (gInstance) log("APP", "a second Application replaces the first");
  gInstance = this;
}

Application::~Application() {
  if (gInstance == this) gInstance = nullptr;
}

Application* Application::getInstance() { return gInstance; }

int Application::run(const AppOptions& options) {
  _options = options;
  if (options.headless) _clock = Clock::Virtual;
  applyServiceOptions(options);
  _quit = false;
  if (!applicationDidFinishLaunching()) {
    log("APP", "launch failed");
    return 1;
  }
  while (stepFrame()) {
  }
  Director::getInstance()->end();
  return 0;
}

// The engine's own services take their settings before the game's launch hook
// touches them: the writable directory and the CA file of a private server.
void Application::applyServiceOptions(const AppOptions& options) {
  if (!options.dataDir.empty()) FileUtils::getInstance()->setWritablePath(options.dataDir);
  if (!options.caFile.empty()) HttpClient::getInstance()->setCaFile(options.caFile);
}

double Application::nextDelta() {
  Director* director = Director::getInstance();
  double interval = director->getAnimationInterval();
  if (_clock == Clock::Virtual) return interval;
  double now = wallSeconds();
  if (_lastWall < 0.0) _lastWall = now - interval;
  double target = _lastWall + interval;
  if (now < target) {
    std::this_thread::sleep_for(std::chrono::duration<double>(target - now));
    now = wallSeconds();
  }
  double dt = now - _lastWall;
  _lastWall = now;
  return dt > MAX_FRAME_SECONDS ? MAX_FRAME_SECONDS : dt;
}

bool Application::stepFrame() {
  if (_quit) return false;
  if (_pump && !_pump()) {
    _quit = true;
    return false;
  }
  Director* director = Director::getInstance();
  // A virtual clock stands still while the game waits for a download or a loader,
  // so what a headless run shows at frame N does not depend on the machine's speed.
  if (_clock == Clock::Virtual && !MainThreadQueue::getInstance().waitForOutsideWork(MAX_OUTSIDE_WAIT_SECONDS)) {
    log("APP", "outside work still running after %.0f s; the virtual clock goes on", MAX_OUTSIDE_WAIT_SECONDS);
  }
  double dt = nextDelta();
  if (director->isAnimating()) {
    director->mainLoop(static_cast<float>(dt));
    _clockSeconds += dt;
  }
  // Idle frames count too, so --frames ends a run that sits in the background.
  ++_frames;
  if (_options.frames > 0 && _frames >= static_cast<unsigned>(_options.frames)) _quit = true;
  return !_quit;
}

void Application::enterBackground() {
  if (_background) return;
  _background = true;
  applicationDidEnterBackground();
}

void Application::enterForeground() {
  if (!_background) return;
  _background = false;
  _lastWall = -1.0;  // the time away is not one long frame
  applicationWillEnterForeground();
}

}  // namespace engine
