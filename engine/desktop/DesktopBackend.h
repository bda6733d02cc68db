// DesktopBackend.h: the desktop face of the engine: opens the renderer (a
// window, or offscreen for --headless and when there is no display), draws
// the Director's running scene every frame, and turns SDL events into touches
// for the touch dispatcher and lifecycle calls on the Application. Events are
// taken (and stamped) whenever the frame loop samples (while it waits, between the
// frame step's entries and between dispatches) and handed on in their order just
// before the next frame. Game controllers and joysticks are read when SDL's
// joystick subsystem starts (without it the game plays on without them).
// Options it reads: --font, --lane-keys, --headless, and its own
// --screenshot FRAME:PATH (repeatable), registered with addOptions.
// Main thread only.
#pragma once

#include "desktop/DesktopInput.h"
#include "desktop/EventSampler.h"
#include "render/Renderer.h"
#include "render/SceneDrawer.h"

namespace engine {

class Application;
class CommandLine;
struct AppOptions;

class DesktopBackend {
 public:
  static constexpr const char* kScreenshotOption = "screenshot";

  DesktopBackend();
  ~DesktopBackend();
  DesktopBackend(const DesktopBackend&) = delete;
  DesktopBackend& operator=(const DesktopBackend&) = delete;

  static void addOptions(CommandLine& commandLine);
  // The started backend, or null (the play scene sets the lane points through it).
  static DesktopBackend* getInstance();

  // False with a log line when no renderer opens or a --screenshot value is malformed.
  bool start(Application& app, const AppOptions& options);
  void stop();

  // Takes the waiting SDL events with their stamps; the application calls it while a
  // frame waits (Application::setEventSampler), and pump() once more before handing on.
  void sample();

  Renderer& renderer() { return _renderer; }
  SceneDrawer& drawer() { return _drawer; }
  DesktopInput& input() { return _input; }

  // The player's lane keys, used unless --lane-keys or KORUMELI_LANE_KEYS gave keys for
  // this run, which win; false when they did (and the given keys stay).
  bool setStoredLaneKeys(const LaneKeys::Keys& keys);
  bool laneKeysGiven() const { return _laneKeysGiven; }

 private:
  bool pump();  // hands the taken events on; false when the window was closed

  Renderer _renderer;
  SceneDrawer _drawer{_renderer};
  DesktopInput _input;
  EventSampler _sampler;
  Application* _app = nullptr;
  bool _eventsInitialised = false;
  bool _joysticksInitialised = false;
  bool _laneKeysGiven = false;
};

}  // namespace engine
