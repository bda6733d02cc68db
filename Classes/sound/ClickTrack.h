// ClickTrack.h: a metronome as a sample buffer: a short click on every beat from
// frame 0, the first beat of every bar higher, silence between. A whole number of
// beats long, so it also loops without a seam. Made on the caller's thread.
#pragma once

#include <memory>

#include "sound/PcmBuffer.h"

namespace sound {

class ClickTrack {
 public:
  static constexpr int CLICK_MS = 30;           // each click rings this long
  static constexpr double ACCENT_HZ = 1760.0;   // the first beat of a bar
  static constexpr double BEAT_HZ = 1320.0;
  static constexpr double PEAK = 0.5;           // of full scale

  // beats clicks of beatMs each at the format's rate (stereo, 16 bits); the empty
  // buffer for a length the buffer cannot hold or non-positive arguments.
  static std::shared_ptr<PcmBuffer> create(int rate, int beatMs, int beats, int beatsPerBar);
  // The frame at which beat index beat starts (its click's first sample).
  static int64_t beatFrame(int rate, int beatMs, int beat);
};

}  // namespace sound
