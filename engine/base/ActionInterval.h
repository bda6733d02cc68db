// ActionInterval.h: an action over a fixed duration, driven by progress 0..1.
#pragma once

#include "base/Action.h"

namespace engine {

class ActionInterval : public Action {
 public:
  float getDuration() const { return _duration; }
  float getElapsed() const { return _elapsed; }
  void step(float dt) override;
  bool isDone() const override { return _elapsed >= _duration; }
  virtual void update(float progress) = 0;  // 0 at the start, 1 at the end

 protected:
  explicit ActionInterval(float duration) : _duration(duration > 0.0f ? duration : 0.0f) {}

 private:
  float _duration;
  float _elapsed = 0.0f;
  bool _started = false;
};

}  // namespace engine
