// DesktopBackend.cpp: renderer, scene drawing and SDL input wired to the Director and the Application.
#include "desktop/DesktopBackend.h"

#include <sstream>

#include "base/Director.h"
#include "base/Log.h"
#include "input/TouchDispatcher.h"
#include "platform/Application.h"
#include "platform/CommandLine.h"
#include "ui/WidgetDrawing.h"

namespace engine {

namespace {
// Ties the renderer, the scene drawer and the input to one Application. start() brings them up and
// registers two callbacks: the sampler collects SDL events with their stamps, and the pump hands
// them on, first to the renderer and then to the input. stop() undoes this and also serves as the
// clean-up of a failed start. This pointer names the started backend and is null when there is
// none.
DesktopBackend* gStarted = nullptr;
}

DesktopBackend::DesktopBackend() = default;

DesktopBackend* DesktopBackend::getInstance() { return gStarted; }

DesktopBackend::~DesktopBackend() { stop(); }

void DesktopBackend::addOptions(CommandLine& commandLine) {
  commandLine.addOption(kScreenshotOption, "FRAME:PATH", "save frame FRAME (from 1) as a PNG file; repeatable");
}

bool DesktopBackend::start(Application& app, const AppOptions& options) {
  // Makes a second start begin from a stopped state instead of stacking subsystems and callbacks.
  stop();
  std::istringstream shots(options.getGameOption(kScreenshotOption));
  // One spec per line; blank ones are skipped, and the first that is refused ends the start.
  for (std::string spec; std::getline(shots, spec);) {
    if (!spec.empty() && !_drawer.screenshots().add(spec)) return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
    log("RENDER", "SDL events not started: %s", SDL_GetError());
    return false;
  }
  _eventsInitialised = true;
  // Failure here is not fatal: the run goes on without controllers, and the flag keeps stop() from
  // quitting what never began.
  _joysticksInitialised = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
  if (!_joysticksInitialised) log("INPUT", "no game controllers: %s", SDL_GetError());
  RendererConfig config;
  config.headless = options.headless;
  config.fontOption = options.font;
  Director* director = Director::getInstance();
  config.designWidth = director->getWinSize().width;
  config.designHeight = director->getWinSize().height;
  // Events are already up at this point, so a failure has to go through stop().
  if (!_renderer.init(config)) {
    stop();
    return false;
  }
  WidgetDrawing::install(_drawer);
  _drawer.setDrawOnlyCaptures(options.headless);
  _drawer.install(*director);
  const std::optional<LaneKeys::Keys> given = LaneKeys::resolveGiven(options.laneKeysGiven ? options.laneKeys : "");
  // Remembered so that setStoredLaneKeys() cannot replace keys given in the options.
  _laneKeysGiven = given.has_value();
  _input.setLaneKeys(given.value_or(LaneKeys::defaults()));
  _app = &app;
  _input.connect(*TouchDispatcher::getInstance(), [this](InputAction action) {
    if (action == InputAction::Background) _app->enterBackground();
    else if (action == InputAction::Foreground) _app->enterForeground();
    else if (action == InputAction::Quit) _app->quit();
  });
  app.setEventSampler([this] { sample(); });
  app.setEventPump([this] { return pump(); });
  // Set last, so getInstance() returns this backend only after the whole start has succeeded.
  gStarted = this;
  return true;
}

bool DesktopBackend::setStoredLaneKeys(const LaneKeys::Keys& keys) {
  // False tells the caller that the stored keys were not applied.
  if (_laneKeysGiven) return false;
  _input.setLaneKeys(keys);
  return true;
}

void DesktopBackend::stop() {
  // Another backend may have started since; its entry is left alone.
  if (gStarted == this) gStarted = nullptr;
  if (_app) {
    // Both callbacks hold this object's pointer, so they are taken back before anything they use
    // is shut down.
    _app->setEventPump(nullptr);
    _app->setEventSampler(nullptr);
  }
  _app = nullptr;
  _drawer.uninstall();
  _renderer.shutdown();
  // Joysticks are closed while their subsystem is still running.
  _input.controllers().closeAll();
  if (_joysticksInitialised) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  _joysticksInitialised = false;
  if (_eventsInitialised) SDL_QuitSubSystem(SDL_INIT_EVENTS);
  _eventsInitialised = false;
}

// On a virtual clock a stamp would mix wall time into a run that must not depend on it.
void DesktopBackend::sample() { _sampler.sample(_app && _app->getClock() == Application::Clock::Wall); }

bool DesktopBackend::pump() {
  sample();
  const Viewport& viewport = _renderer.viewport();
  int windowWidth = 0, windowHeight = 0;
  if (_renderer.window()) SDL_GetWindowSize(_renderer.window(), &windowWidth, &windowHeight);
  // Refreshed before the events go out, so input works with the current window size; without a
  // window both sides are 0.
  _input.setViewport(viewport, windowWidth, windowHeight);
  bool open = true;
  for (const EventSampler::stamped_event_t& taken : _sampler.take()) {
    // The loop does not stop at a quit: events taken with it are still delivered, and the false
    // result is returned at the end.
    if (taken.event.type == SDL_QUIT) open = false;
    // An event the renderer claims does not reach the input.
    if (!_renderer.handleEvent(taken.event)) _input.handleEvent(taken.event, taken.stampNs);
    // A touch's dispatch walks the whole scene: what comes meanwhile is stamped as it
    // comes, and goes out with the next frame.
    sample();
  }
  // The clock is read after the events are handed on, so it is not behind their timestamps.
  _input.update(SDL_GetTicks());
  return open;
}

}  // namespace engine
