// Mastering.cpp: gated loudness, gain and a soft limiter.
#include "Mastering.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace content {

namespace {

// Measures a stereo buffer's loudness, scales it towards a target and shapes its ends, changing
// the samples in place. master calls gatedRmsDb once over the whole buffer before it touches a
// sample, then applies one fixed gain and passes each result through softLimit. Levels are
// averaged as power and turned into decibels at the end. fadeEdges works on its own and can run on
// a buffer of any length.
constexpr size_t kBlockFrames = kSampleRate / 20;

// The input is a mean square, hence the factor 10. The floor of 1e-12 keeps log10 off zero and
// makes silence -120 dB, the same value gatedRmsDb returns for an empty buffer.
float toDb(double power) { return static_cast<float>(10.0 * std::log10(std::max(power, 1e-12))); }

float softLimit(float x, float knee, float ceiling) {
  const float a = std::fabs(x);
  if (a <= knee) return x;
  const float room = ceiling - knee;
  // tanh starts with slope 1, so the curve joins the straight part without a corner and levels off
  // at the ceiling. With knee 0.7 and ceiling 1.0, an input of 1.0 becomes 0.7 + 0.3 * tanh(1),
  // about 0.93.
  const float y = knee + room * std::tanh((a - knee) / room);
  return x < 0.0f ? -y : y;
}

}  // namespace

float gatedRmsDb(const AudioBuffer& buffer) {
  std::vector<double> blocks;
  for (size_t start = 0; start < buffer.frameCount(); start += kBlockFrames) {
    const size_t end = std::min(buffer.frameCount(), start + kBlockFrames);
    double sum = 0.0;
    for (size_t n = start; n < end; ++n) sum += buffer.left(n) * buffer.left(n) + buffer.right(n) * buffer.right(n);
    // Divides by the block's own sample count, so a shorter last block is not measured too quiet.
    blocks.push_back(sum / (2.0 * static_cast<double>(end - start)));
  }
  if (blocks.empty()) return -120.0f;
  const double loudest = *std::max_element(blocks.begin(), blocks.end());
  double sum = 0.0;
  int count = 0;
  for (double b : blocks) {
    // Powers are compared, so 0.01 is 20 dB. The loudest block passes its own gate, which keeps
    // count above zero.
    if (b >= loudest * 0.01) {
      sum += b;
      ++count;
    }
  }
  return toDb(sum / count);
}

void master(AudioBuffer& buffer, const LoudnessTarget& target) {
  // Decibels become an amplitude factor, hence 20: a sound at -22 dB with a target of -16 dB gets
  // about 2.0. Limiting follows, so strong peaks can leave the final RMS under the target.
  const float gain = std::pow(10.0f, (target.rmsDb - gatedRmsDb(buffer)) / 20.0f);
  const float ceiling = std::pow(10.0f, target.ceilingDb / 20.0f);
  const float knee = ceiling * 0.7f;
  float* s = buffer.data();
  const size_t n = buffer.frameCount() * 2;
  for (size_t i = 0; i < n; ++i) s[i] = softLimit(s[i] * gain, knee, ceiling);
}

void fadeEdges(AudioBuffer& buffer, float fadeInSeconds, float fadeOutSeconds) {
  const size_t frames = buffer.frameCount();
  const size_t in = std::min(frames, static_cast<size_t>(fadeInSeconds * kSampleRate));
  const size_t out = std::min(frames, static_cast<size_t>(fadeOutSeconds * kSampleRate));
  // The first frame is multiplied by 0. A zero length skips the loop and so the division.
  for (size_t n = 0; n < in; ++n) {
    const float g = static_cast<float>(n) / static_cast<float>(in);
    buffer.left(n) *= g;
    buffer.right(n) *= g;
  }
  // Counts backwards from the last frame, which becomes 0. Where both fades overlap, their factors
  // multiply.
  for (size_t k = 0; k < out; ++k) {
    const size_t n = frames - 1 - k;
    const float g = static_cast<float>(k) / static_cast<float>(out);
    buffer.left(n) *= g;
    buffer.right(n) *= g;
  }
}

}  // namespace content
