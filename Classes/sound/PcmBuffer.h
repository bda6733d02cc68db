// PcmBuffer.h: a sample buffer made from samples already decoded, the result of the
// MP3 and WAVE decoders and of the resampler.
#pragma once

#include <cstdint>
#include <memory>

#include "sound/SoundBuffer.h"

namespace sound {

class PcmBuffer : public SoundBuffer {
 public:
  // Takes frames x info.channels interleaved 16-bit samples (info.bits is 16).
  // A null array, frames <= 0 or channels <= 0 gives the empty buffer.
  static std::shared_ptr<PcmBuffer> create(std::unique_ptr<int16_t[]> samples, int frames, const sound_info_t& info);

  // New storage for frames x channels samples, or null when it cannot be had
  // (a length the int-indexed buffer cannot hold, or no memory).
  static std::unique_ptr<int16_t[]> allocate(int64_t frames, int channels);
};

}  // namespace sound
