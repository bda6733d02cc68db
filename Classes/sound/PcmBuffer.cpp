// PcmBuffer.cpp: adoption of decoded samples, and the allocation every decoder shares.
#include "sound/PcmBuffer.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace sound {

std::shared_ptr<PcmBuffer> PcmBuffer::create(std::unique_ptr<int16_t[]> samples, int frames,
                                             const sound_info_t& info) {
  auto buffer = std::make_shared<PcmBuffer>();
  if (samples && frames > 0 && info.channels > 0) {
    buffer->_samples = std::move(samples);
    buffer->_sampleLength = frames;
    buffer->_info = {info.rate, 16, info.channels};
  }
  return buffer;
}

std::unique_ptr<int16_t[]> PcmBuffer::allocate(int64_t frames, int channels) {
  // Buffers index their samples with int (frames x channels).
  if (frames < 0 || channels <= 0 || frames > INT32_MAX / channels) return nullptr;
  const auto count = static_cast<size_t>(std::max<int64_t>(frames * channels, 1));
  return std::unique_ptr<int16_t[]>(new (std::nothrow) int16_t[count]);
}

}  // namespace sound
