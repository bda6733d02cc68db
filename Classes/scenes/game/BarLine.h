// BarLine.h: a bar (measure) line across the road.
#pragma once

#include "scenes/game/SequenceObject.h"

class BarLine : public SequenceObject {
 public:
  static BarLine* create();
  bool init() override;  // loads "bar/bar.csb" and loops its animation

  SEQ_TYPE getType() const override { return SEQ_TYPE_BAR; }

 protected:
  BarLine() = default;

 private:
  engine::Timeline* _animation = nullptr;  // runs on the picture
};
