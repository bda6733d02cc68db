// Application.h: the process's one application: lifecycle hooks and the
// frame loop. The game derives from it; the desktop layer installs an event
// pump (SDL events) and a renderer through the Director's draw hook.
//
// Clocks: the wall clock in a window (dt measured, frames paced to the
// Director's interval); a virtual clock in headless runs and tests (every
// frame is exactly the interval, no sleeping), so runs are reproducible.
#pragma once

#include <functional>

#include "platform/AppOptions.h"

namespace engine {

class Application {
 public:
  enum class Clock { Wall, Virtual };

  Application();
  virtual ~Application();
  static Application* getInstance();  // the live application, or null

  // --- Lifecycle hooks ---------------------------------------------------------------
  virtual bool applicationDidFinishLaunching() = 0;  // false ends the run
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}

  // --- Running ---------------------------------------------------------------------------
  // Calls the launch hook, then runs frames until quit(), the pump says stop, or
  // options.frames frames have run. Returns the process exit code.
  int run(const AppOptions& options);
  void quit() { _quit = true; }  // the loop ends after the current frame
  bool stepFrame();              // one frame on the current clock; false once quitting

  // Called by the platform layer on window or activity changes.
  void enterBackground();
  void enterForeground();
  bool isInBackground() const { return _background; }

  void setClock(Clock clock) { _clock = clock; }  // run() picks Virtual for headless
  Clock getClock() const { return _clock; }
  // Polled once before each frame; returns false when the user closed the window.
  void setEventPump(std::function<bool()> pump) { _pump = std::move(pump); }
  const AppOptions& getOptions() const { return _options; }
  unsigned getFrameCount() const { return _frames; }  // frames run by this application
  double getClockSeconds() const { return _clockSeconds; }  // total dt handed out

  static constexpr double MAX_FRAME_SECONDS = 0.25;
  // Longest a virtual frame waits for outside work (longer than the HTTP time-outs).
  static constexpr double MAX_OUTSIDE_WAIT_SECONDS = 60.0;  // a stall is not replayed as one huge step

 private:
  double nextDelta();
  static void applyServiceOptions(const AppOptions& options);

  AppOptions _options;
  Clock _clock = Clock::Wall;
  std::function<bool()> _pump;
  bool _quit = false;
  bool _background = false;
  unsigned _frames = 0;
  double _clockSeconds = 0.0;
  double _lastWall = -1.0;
};

}  // namespace engine
