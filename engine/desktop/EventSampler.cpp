// EventSampler.cpp: one pump, then SDL's queue emptied in batches under one stamp.
#include "desktop/EventSampler.h"

#include "base/MonotonicClock.h"

namespace engine {

void EventSampler::sample(bool stamp) {
  SDL_PumpEvents();
  // One stamp for the batch: everything in it was waiting when the pump returned.
  const int64_t now = stamp ? monotonicNs() : 0;
  SDL_Event batch[kBatch];
  for (;;) {
    const int got = SDL_PeepEvents(batch, kBatch, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int i = 0; i < got; ++i) _events.push_back({batch[i], now});
    if (got < kBatch) break;
  }
}

std::vector<EventSampler::stamped_event_t> EventSampler::take() {
  std::vector<stamped_event_t> out;
  out.swap(_events);
  return out;
}

}  // namespace engine
