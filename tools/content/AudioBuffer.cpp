// AudioBuffer.cpp: growing, mixing and measuring stereo float buffers.
#include "AudioBuffer.h"

#include <algorithm>
#include <cmath>

namespace content {

void AudioBuffer::ensureFrames(size_t frames) {
  if (frames * 2 > _samples.size()) _samples.resize(frames * 2, 0.0f);
}

// Grows the buffer first, then takes the write pointer, because a resize may move the samples.
// Existing content is added to, not replaced.
void AudioBuffer::addMono(const std::vector<float>& mono, size_t offset, float gain, float pan) {
  ensureFrames(offset + mono.size());
  // Maps pan -1..1 to an angle of 0..pi/2: -1 gives cos 1 and sin 0, all left, while 0 gives about
  // 0.707 on both sides. The squared gains add up to gain squared at any pan.
  const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
  const float gl = gain * std::cos(angle);
  const float gr = gain * std::sin(angle);
  float* dst = _samples.data() + offset * 2;
  for (size_t i = 0; i < mono.size(); ++i) {
    dst[i * 2] += mono[i] * gl;
    dst[i * 2 + 1] += mono[i] * gr;
  }
}

void AudioBuffer::mix(const AudioBuffer& other, size_t offset, float gain) {
  ensureFrames(offset + other.frameCount());
  float* dst = _samples.data() + offset * 2;
  const float* src = other.data();
  const size_t n = other.frameCount() * 2;
  for (size_t i = 0; i < n; ++i) dst[i] += src[i] * gain;
}

void AudioBuffer::scale(float gain) {
  for (float& s : _samples) s *= gain;
}

AudioBuffer AudioBuffer::slice(size_t start, size_t count) const {
  AudioBuffer out(count);
  // Testing start first keeps the unsigned subtraction from wrapping. With 100 frames, start 90
  // and count 20 copy 10 frames; the other 10 keep the zeros from the constructor.
  const size_t have = start < frameCount() ? std::min(count, frameCount() - start) : 0;
  std::copy_n(_samples.begin() + static_cast<std::ptrdiff_t>(start * 2), have * 2, out._samples.begin());
  return out;
}

float AudioBuffer::peak() const {
  float p = 0.0f;
  for (float s : _samples) p = std::max(p, std::fabs(s));
  return p;
}

}  // namespace content
