// LengthOnlyBuffer.h: a silent sound buffer of any length that holds no samples, so a
// two-hour music costs no memory: for tests and benchmarks of the clocks, not the sound.
#pragma once

#include <algorithm>

#include "sound/ISoundBuffer.h"

namespace testing_support {

class LengthOnlyBuffer : public sound::ISoundBuffer {
 public:
  explicit LengthOnlyBuffer(int frames) : _frames(frames) {}
  int writeBuffer(int16_t*, int frameCount, int startFrame, const sound_info_t&, float) override {
    return std::clamp(_frames - startFrame, 0, frameCount);
  }
  const sound_info_t* getInfo() const override { return &_info; }
  int getSampleLength() const override { return _frames; }
  void insertBuffer(int, int) override {}
  double calcRms() const override { return 0; }

 private:
  int _frames;
  sound_info_t _info{48000, 16, 2};
};

}  // namespace testing_support
