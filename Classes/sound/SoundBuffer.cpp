// SoundBuffer.cpp: saturating mix of PCM frames into a block, silence insertion, RMS.
#include "sound/SoundBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace sound {

namespace {
// Scaled sample added to the output, saturated so loud sums clip instead of wrapping.
inline void mixSample(int16_t& out, int16_t in, float gain) {
  // The fraction is dropped: -3 at gain 0.5 gives -1.
  int32_t scaled = static_cast<int32_t>(static_cast<float>(in) * gain);  // truncates toward zero
  // The sum is made in 32 bits before clamping: 30000 + 5000 is stored as 32767.
  out = static_cast<int16_t>(std::clamp(out + scaled, -32768, 32767));
}
}  // namespace

void SoundBuffer::reset() {
  _samples.reset();
  _sampleLength = 0;
  _info = {0, 0, 0};
}

int SoundBuffer::writeBuffer(int16_t* out, int frameCount, int startFrame, const sound_info_t& outFormat,
                             float gain) {
  // A block reaching past the end is cut short: 1000 frames read from 900 leave 100. The return
  // value tells the caller how many frames were mixed.
  int available = _sampleLength - startFrame;
  if (available <= 0 || !_samples || startFrame < 0 || frameCount <= 0) return 0;
  int n = std::min(frameCount, available);
  const int inChannels = _info.channels;
  const int outChannels = outFormat.channels;
  // Widened before multiplying, as samples are interleaved and the offset is frames times
  // channels.
  const int16_t* in = _samples.get() + static_cast<int64_t>(startFrame) * inChannels;
  if (inChannels == 2 && outChannels == 2) {
    for (int i = 0; i < 2 * n; ++i) mixSample(out[i], in[i], gain);
  } else if (inChannels == 1 && outChannels == 2) {
    for (int f = 0; f < n; ++f) {
      mixSample(out[2 * f], in[f], gain);
      mixSample(out[2 * f + 1], in[f], gain);
    }
  } else {
    // Extra output channels repeat source channel 0; extra source channels are skipped.
    for (int f = 0; f < n; ++f, in += inChannels, out += outChannels) {
      for (int j = 0; j < outChannels; ++j) mixSample(out[j], in[j < inChannels ? j : 0], gain);
    }
  }
  return n;
}

// Builds a new array from the head, the silence and the tail, then swaps it in, so pointers taken
// earlier from getSamples become invalid. A refused or failed insertion leaves the buffer as it
// was.
void SoundBuffer::insertBuffer(int atFrame, int frameCount) {
  if (frameCount <= 0 || _info.channels <= 0) return;
  int64_t newLength = static_cast<int64_t>(_sampleLength) + frameCount;
  // Keeps frames times channels within int, which the stereo loop in writeBuffer relies on for its
  // index. For stereo the longest buffer is 1073741823 frames.
  if (newLength > INT32_MAX / _info.channels) return;
  // A position outside the buffer becomes an insertion at its start or end.
  atFrame = std::clamp(atFrame, 0, _sampleLength);
  const int64_t ch = _info.channels;
  std::unique_ptr<int16_t[]> grown(new (std::nothrow) int16_t[newLength * ch]);
  if (!grown) return;
  const int16_t* old = _samples.get();
  if (old) std::memcpy(grown.get(), old, static_cast<size_t>(atFrame * ch) * sizeof(int16_t));
  // The new array is not zeroed on allocation, so the gap has to be cleared here.
  std::memset(grown.get() + atFrame * ch, 0, static_cast<size_t>(frameCount * ch) * sizeof(int16_t));
  if (old) {
    std::memcpy(grown.get() + (atFrame + frameCount) * ch, old + atFrame * ch,
                static_cast<size_t>((_sampleLength - atFrame) * ch) * sizeof(int16_t));
  }
  _samples = std::move(grown);
  _sampleLength = static_cast<int>(newLength);
}

double SoundBuffer::calcRms() const {
  if (!_samples || _sampleLength <= 0 || _info.channels <= 0) return 0.0;
  const int step = _info.channels;
  // Mono reads the same sample twice, so its mean equals the plain square and compares directly
  // with stereo.
  const int second = step >= 2 ? 1 : 0;
  int64_t sum = 0;
  for (int64_t f = 0; f < _sampleLength; ++f) {
    int64_t s0 = _samples[f * step];
    int64_t s1 = _samples[f * step + second];
    // Squares are summed in 64 bits; a single full-scale pair already reaches 2^31 before halving.
    sum += (s0 * s0 + s1 * s1) / 2;
  }
  return std::sqrt(static_cast<double>(sum / _sampleLength)) / 32767.0;
}

int SoundBuffer::sample2size(int frames) const { return frames * _info.channels * (_info.bits / 8); }

int SoundBuffer::size2sample(int bytes) const {
  int frameBytes = _info.channels * (_info.bits / 8);
  // A partial frame is dropped: 10 bytes of 16-bit stereo give 2 frames.
  return frameBytes > 0 ? bytes / frameBytes : 0;
}

}  // namespace sound
