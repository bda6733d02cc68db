// TouchAllAtOnceListener.h: hears every touch of every event, before any
// widget sees the same touches; never swallows.
#pragma once

#include <functional>
#include <vector>

#include "input/EventListener.h"
#include "input/Touch.h"

namespace engine {

class TouchAllAtOnceListener : public EventListener {
 public:
  using Handler = std::function<void(const std::vector<Touch>&)>;
  static TouchAllAtOnceListener* create();

  Handler onTouchesBegan;
  Handler onTouchesMoved;
  Handler onTouchesEnded;
  Handler onTouchesCancelled;

 private:
  TouchAllAtOnceListener() : EventListener(Kind::TouchAllAtOnce) {}
};

}  // namespace engine
