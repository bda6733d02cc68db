// Touch.h: one touch point and the phases of a touch event, in design coordinates.
// Shared by the desktop input (mouse, fingers, lane keys) and the touch dispatcher.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct Touch {
  int id = 0;      // mouse is 0; fingers and lane keys have their own ids
  float x = 0.0f;  // design coordinates, origin bottom-left, y up
  float y = 0.0f;
  // When the event was taken from the system (base/MonotonicClock.h, ns); 0 for touches
  // made by the game itself and on a virtual clock, which count from their delivery.
  int64_t stampNs = 0;
};

struct TouchEvent {
  TouchPhase phase = TouchPhase::Began;
  std::vector<Touch> touches;  // every touch of this phase in this event
};

}  // namespace engine
