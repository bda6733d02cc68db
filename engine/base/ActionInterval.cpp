// ActionInterval.cpp: progress from elapsed time.
#include "base/ActionInterval.h"

#include <algorithm>

namespace engine {

void ActionInterval::step(float dt) {
  // The first step only starts the clock, so a move begins where the node is
  // on the frame it was started.
  if (!_started) {
    _started = true;
  } else {
    _elapsed += dt;
  }
  update(_duration > 0.0f ? std::min(1.0f, _elapsed / _duration) : 1.0f);
  if (_duration <= 0.0f) _elapsed = 1.0f;
}

}  // namespace engine
