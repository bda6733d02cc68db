// Application.h: the process's one application: lifecycle hooks and the
// frame loop. The game derives from it; the desktop layer installs an event
// pump (SDL events) and a renderer through the Director's draw hook.
//
// Clocks: the wall clock in a window (dt measured, frames paced to the
// Director's interval); a virtual clock in headless runs and tests (every
// frame is exactly the interval, no sleeping), so runs are reproducible.
//
// Pacing on the wall clock: each frame has a deadline on the monotonic clock, one
// interval after the last; until it comes the loop sleeps in slices of at most
// SAMPLE_SLICE_SECONDS and calls the event sampler after each, so input is taken
// (and stamped) more than a thousand times a second whatever the frame rate; during
// the frame the scheduler calls it between its entries, once a slice at most. The
// renderer presents without vsync: a present that blocked for the display would
// stop the sampling for most of a frame.
#pragma once

#include <cstdint>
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
  // Called once before each frame, after its wait: hands on the events taken; returns
  // false when the user closed the window.
  void setEventPump(std::function<bool()> pump) { _pump = std::move(pump); }
  // Called while a wall-clock frame waits for its deadline, at least once a slice:
  // takes the waiting input events with their stamps, for the pump to hand on.
  void setEventSampler(std::function<void()> sampler) { _sampler = std::move(sampler); }
  const AppOptions& getOptions() const { return _options; }
  unsigned getFrameCount() const { return _frames; }  // frames run by this application
  double getClockSeconds() const { return _clockSeconds; }  // total dt handed out

  static constexpr double MAX_FRAME_SECONDS = 0.25;
  static constexpr double SAMPLE_SLICE_SECONDS = 0.0005;  // longest sleep between two input samples
  // Longest a virtual frame waits for outside work (longer than the HTTP time-outs).
  static constexpr double MAX_OUTSIDE_WAIT_SECONDS = 60.0;  // a stall is not replayed as one huge step

 private:
  double nextDelta();
  void waitUntil(int64_t deadlineNs);  // sleeping in slices, sampling input after each
  void sample();
  void sampleIfDue();  // when a slice has passed since the last sample
  static void applyServiceOptions(const AppOptions& options);

  AppOptions _options;
  Clock _clock = Clock::Wall;
  std::function<bool()> _pump;
  std::function<void()> _sampler;
  bool _quit = false;
  bool _background = false;
  unsigned _frames = 0;
  double _clockSeconds = 0.0;
  int64_t _lastFrameNs = -1;  // monotonic start of the last wall-clock frame; -1 before the first
  int64_t _deadlineNs = 0;    // when the next wall-clock frame is due
  int64_t _lastSampleNs = 0;  // monotonic time of the last input sample
};

}  // namespace engine
