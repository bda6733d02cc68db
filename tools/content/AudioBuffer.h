// AudioBuffer.h: interleaved stereo float samples at the content sample rate.
#pragma once

#include <cstddef>
#include <vector>

namespace content {

inline constexpr int kSampleRate = 48000;  // frames per second of everything we make

class AudioBuffer {
 public:
  AudioBuffer() = default;
  explicit AudioBuffer(size_t frameCount) : _samples(frameCount * 2, 0.0f) {}

  size_t frameCount() const { return _samples.size() / 2; }
  float* data() { return _samples.data(); }
  const float* data() const { return _samples.data(); }

  float& left(size_t frame) { return _samples[frame * 2]; }
  float& right(size_t frame) { return _samples[frame * 2 + 1]; }
  float left(size_t frame) const { return _samples[frame * 2]; }
  float right(size_t frame) const { return _samples[frame * 2 + 1]; }

  // Grows (with silence) so that frameCount() >= frames.
  void ensureFrames(size_t frames);
  // Adds mono samples from frame offset on with equal-power pan (-1 left .. 1 right); grows as needed.
  void addMono(const std::vector<float>& mono, size_t offset, float gain, float pan);
  // Adds other * gain starting at frame offset.
  void mix(const AudioBuffer& other, size_t offset, float gain);
  void scale(float gain);
  // A copy of frames [start, start + count), padded with silence past the end.
  AudioBuffer slice(size_t start, size_t count) const;

  float peak() const;

 private:
  std::vector<float> _samples;
};

}  // namespace content
