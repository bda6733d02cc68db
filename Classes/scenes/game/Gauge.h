// Gauge.h: the drawn clear gauge: its bar animation paused at a frame proportional to the rate.
#pragma once

#include "base/Node.h"

namespace engine {
class Timeline;
}

class Gauge : public engine::Node {
 public:
  static Gauge* create();
  bool init() override;

  void setRate(float rate);  // clamped to 0..1; 1 is the animation's last frame

  engine::Node* getGaugeNode() const { return _gauge; }
  engine::Timeline* getAnimation() const { return _animation; }

 private:
  Gauge() = default;

  engine::Node* _layout = nullptr;
  engine::Node* _gauge = nullptr;
  engine::Timeline* _animation = nullptr;
};
