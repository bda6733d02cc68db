// BeatLine.h: a beat line across the road.
#pragma once

#include "scenes/game/SequenceObject.h"

class BeatLine : public SequenceObject {
 public:
  static BeatLine* create();
  bool init() override;  // loads "bar/beat.csb" and loops its animation

  SEQ_TYPE getType() const override { return SEQ_TYPE_BEAT; }

 protected:
  BeatLine() = default;

 private:
  engine::Timeline* _animation = nullptr;  // runs on the picture
};
