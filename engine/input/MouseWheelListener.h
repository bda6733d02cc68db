// MouseWheelListener.h: wheel turns at a design-space point; the first
// listener (top-most) that returns true consumes the turn.
#pragma once

#include <functional>

#include "base/Vec2.h"
#include "input/EventListener.h"

namespace engine {

class MouseWheelListener : public EventListener {
 public:
  static MouseWheelListener* create();

  // at: design coordinates of the pointer; dy: wheel steps, positive away from the user.
  std::function<bool(const Vec2& at, float dy)> onWheel;

 private:
  MouseWheelListener() : EventListener(Kind::MouseWheel) {}
};

}  // namespace engine
