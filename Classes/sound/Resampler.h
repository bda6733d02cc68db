// Resampler.h: 16-bit mono or stereo PCM at any rate turned into 16-bit stereo at the
// mixer's rate with libsamplerate's band-limited sinc converter. Output frame j is the
// input at time j / outRate: no delay is added, so chart times stay where they were.
// A long sound is cut into segments converted on up to four threads; each segment
// starts on a frame where input and output clocks meet exactly and runs its converter
// in from well before its start, so the seams match a single pass (to 1 LSB).
// Any thread (the play's loader thread for a music); keeps nothing of the input.
#pragma once

#include <cstdint>
#include <memory>

#include "sound/PcmBuffer.h"

namespace sound {

enum RESAMPLE_QUALITY {
  RESAMPLE_FAST = 0,    // SRC_SINC_FASTEST: 80 % of the narrower band kept
  RESAMPLE_MEDIUM = 1,  // SRC_SINC_MEDIUM_QUALITY: 90 %; the game's choice
};

class Resampler {
 public:
  static constexpr int MIN_RATE = 1000;    // input rates outside these are refused
  static constexpr int MAX_RATE = 768000;

  // The length of a conversion: inFrames x outRate / inRate, rounded to nearest.
  static int64_t outputFrames(int64_t inFrames, int inRate, int outRate);

  // in as stereo at outRate (mono is copied into both channels); null when in is
  // empty, has more than two channels or a rate out of range, or memory runs out.
  // threads 0 lets the length and the machine decide; 1 converts in one pass.
  static std::shared_ptr<PcmBuffer> toStereo(const SoundBuffer& in, int outRate,
                                             RESAMPLE_QUALITY quality = RESAMPLE_MEDIUM, int threads = 0);
};

}  // namespace sound
