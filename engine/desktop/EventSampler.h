// EventSampler.h: SDL events taken from SDL's queue as soon as the frame loop can,
// each stamped on the monotonic clock (base/MonotonicClock.h) where it is taken, and
// kept in arrival order until the next frame delivers them.
//
// SDL stamps an event in whole milliseconds at the moment it is pumped, and the window
// system's events are pumped only when we ask: so the frame loop samples between
// frames and during them (Application::setEventSampler), and the stamp is the time
// of that sample.
// Main thread only (SDL pumps video events on the thread that made the window).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

class EventSampler {
 public:
  struct stamped_event_t {
    SDL_Event event;
    int64_t stampNs;  // when it was taken; 0 when stamping is off
  };

  // Pumps the window system and takes every event waiting in SDL's queue, stamped now,
  // or 0 when stamp is false (a virtual clock: delivery time is the only time there is).
  void sample(bool stamp);
  // The events taken so far, oldest first; the sampler is empty afterwards.
  std::vector<stamped_event_t> take();
  size_t pending() const { return _events.size(); }

 private:
  static constexpr int kBatch = 64;  // events moved out of SDL's queue per call

  std::vector<stamped_event_t> _events;
};

}  // namespace engine
