// Application.cpp: launch, the frame loop with its two clocks, background and foreground.
#include "platform/Application.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/Director.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "base/MonotonicClock.h"
#include "base/Scheduler.h"
#include "platform/FileUtils.h"
#include "platform/HttpClient.h"

namespace engine {

namespace {
Application* gInstance = nullptr;

int64_t toNs(double seconds) { return static_cast<int64_t>(seconds * 1e9 + 0.5); }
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
  // --fps wins over the rate the launch hook chose.
  if (options.fps > 0) Director::getInstance()->setAnimationInterval(1.0 / options.fps);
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
  const double interval = Director::getInstance()->getAnimationInterval();
  if (_clock == Clock::Virtual) return interval;
  const int64_t intervalNs = toNs(interval);
  if (_lastFrameNs < 0) {
    const int64_t now = monotonicNs();
    _lastFrameNs = now - intervalNs;
    _deadlineNs = now;
  }
  waitUntil(_deadlineNs);
  const int64_t now = monotonicNs();
  // Deadlines follow one another by the interval, so the rate is exact on average; a
  // frame that started a whole interval late starts the schedule again instead of a burst.
  _deadlineNs = _deadlineNs + intervalNs > now ? _deadlineNs + intervalNs : now + intervalNs;
  const double dt = static_cast<double>(now - _lastFrameNs) / 1e9;
  _lastFrameNs = now;
  return dt > MAX_FRAME_SECONDS ? MAX_FRAME_SECONDS : dt;
}

void Application::waitUntil(int64_t deadlineNs) {
  const int64_t sliceNs = toNs(SAMPLE_SLICE_SECONDS);
  for (int64_t now = monotonicNs(); now < deadlineNs; now = monotonicNs()) {
    if (_sampler) sample();
    const int64_t wake = _sampler ? std::min(deadlineNs, monotonicNs() + sliceNs) : deadlineNs;
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(wake)));
  }
}

void Application::sample() {
  _sampler();
  _lastSampleNs = monotonicNs();
}

void Application::sampleIfDue() {
  if (monotonicNs() - _lastSampleNs >= toNs(SAMPLE_SLICE_SECONDS)) sample();
}

bool Application::stepFrame() {
  if (_quit) return false;
  Director* director = Director::getInstance();
  // A virtual clock stands still while the game waits for a download or a loader,
  // so what a headless run shows at frame N does not depend on the machine's speed.
  if (_clock == Clock::Virtual && !MainThreadQueue::getInstance().waitForOutsideWork(MAX_OUTSIDE_WAIT_SECONDS)) {
    log("APP", "outside work still running after %.0f s; the virtual clock goes on", MAX_OUTSIDE_WAIT_SECONDS);
  }
  double dt = nextDelta();
  // The events taken while waiting go out now, just before the frame that judges them.
  if (_pump && !_pump()) {
    _quit = true;
    return false;
  }
  if (director->isAnimating()) {
    // The frame's own steps take input too, between their entries (on the wall clock only).
    Scheduler* scheduler = director->getScheduler();
    if (_clock == Clock::Wall && _sampler) scheduler->setBetweenEntries([this] { sampleIfDue(); });
    director->mainLoop(static_cast<float>(dt));
    scheduler->setBetweenEntries(nullptr);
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
  _lastFrameNs = -1;  // the time away is not one long frame
  applicationWillEnterForeground();
}

}  // namespace engine
