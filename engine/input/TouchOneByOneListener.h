// TouchOneByOneListener.h: single-touch listener. onTouchBegan returning true
// claims the touch (its moves and end come here); with swallowTouches a
// claimed touch is offered to no listener below.
#pragma once

#include <functional>

#include "input/EventListener.h"
#include "input/Touch.h"

namespace engine {

class TouchOneByOneListener : public EventListener {
 public:
  static TouchOneByOneListener* create();

  std::function<bool(const Touch&)> onTouchBegan;
  std::function<void(const Touch&)> onTouchMoved;
  std::function<void(const Touch&)> onTouchEnded;
  std::function<void(const Touch&)> onTouchCancelled;
  bool swallowTouches = false;

 private:
  TouchOneByOneListener() : EventListener(Kind::TouchOneByOne) {}
};

}  // namespace engine
