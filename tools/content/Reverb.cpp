// Reverb.cpp: Schroeder-style room with the classic mutually prime delay lengths.
#include "Reverb.h"

#include <array>
#include <vector>

namespace content {

namespace {

// Turns a dry buffer into its wet signal alone, which callers mix back in themselves. The room
// feeds a mono sum to eight damped feedback delays side by side, adds their outputs and smears the
// sum through four all-passes in a row, with a separate filter set for each side. The echo is
// independent of the room and reads its own earlier output as feedback.
class Comb {
 public:
  Comb(size_t length, float feedback, float damp) : _buf(length, 0.0f), _feedback(feedback), _damp(damp) {}
  float process(float in) {
    const float out = _buf[_pos];
    // A one-pole low-pass inside the loop: each trip round the delay loses more treble, so the
    // tail darkens as it fades. A damp of 0 leaves the signal unchanged.
    _store = out * (1.0f - _damp) + _store * _damp;
    _buf[_pos] = in + _store * _feedback;
    if (++_pos == _buf.size()) _pos = 0;
    return out;
  }

 private:
  std::vector<float> _buf;
  float _feedback;
  float _damp;
  float _store = 0.0f;
  size_t _pos = 0;
};

class AllPass {
 public:
  explicit AllPass(size_t length) : _buf(length, 0.0f) {}
  float process(float in) {
    // The slot is read before it is overwritten, so the delay equals the buffer length, which must
    // be at least 1.
    const float held = _buf[_pos];
    _buf[_pos] = in + held * 0.5f;
    if (++_pos == _buf.size()) _pos = 0;
    return held - in;
  }

 private:
  std::vector<float> _buf;
  size_t _pos = 0;
};

// Lengths at 44.1 kHz, scaled to our rate; the right side is offset for width.
constexpr std::array<int, 8> kCombLengths = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> kAllPassLengths = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;

// The fraction is dropped: at a rate of 48000, 1116 becomes 1214.
size_t scaled(int length) { return static_cast<size_t>(length * kSampleRate / 44100); }

}  // namespace

AudioBuffer Reverb::process(const AudioBuffer& dry, float tailSeconds) const {
  const size_t frames = dry.frameCount() + static_cast<size_t>(tailSeconds * kSampleRate);
  AudioBuffer wet(frames);
  // Room sizes 0 to 1 map to 0.7 to 0.98. Staying below 1 makes the loops die away.
  const float feedback = 0.7f + 0.28f * _room;
  for (int side = 0; side < 2; ++side) {
    std::vector<Comb> combs;
    std::vector<AllPass> passes;
    for (int len : kCombLengths) combs.emplace_back(scaled(len + side * kStereoSpread), feedback, _damp * 0.4f);
    for (int len : kAllPassLengths) passes.emplace_back(scaled(len + side * kStereoSpread));
    for (size_t n = 0; n < frames; ++n) {
      // The small factor makes up for eight resonant combs being summed. Past the dry end the
      // input is silence, and the filters ring on.
      const float in = n < dry.frameCount() ? (dry.left(n) + dry.right(n)) * 0.015f : 0.0f;
      float acc = 0.0f;
      for (auto& c : combs) acc += c.process(in);
      for (auto& a : passes) acc = a.process(acc);
      (side == 0 ? wet.left(n) : wet.right(n)) = acc;
    }
  }
  return wet;
}

AudioBuffer echo(const AudioBuffer& dry, float delaySeconds, float feedback, float tailSeconds) {
  const size_t delay = static_cast<size_t>(delaySeconds * kSampleRate);
  const size_t frames = dry.frameCount() + static_cast<size_t>(tailSeconds * kSampleRate);
  AudioBuffer wet(frames);
  // Must run forwards, since frame m has to be finished before frame n reads it. With feedback
  // 0.35, a left impulse of 1 returns as 0.35 on the right, then 0.1225 on the left.
  for (size_t n = delay; n < frames; ++n) {
    const size_t m = n - delay;
    const float inL = m < dry.frameCount() ? dry.left(m) : 0.0f;
    const float inR = m < dry.frameCount() ? dry.right(m) : 0.0f;
    // Cross-feeding the sides makes the repeats bounce left and right.
    wet.left(n) = (inR + wet.right(m)) * feedback;
    wet.right(n) = (inL + wet.left(m)) * feedback;
  }
  return wet;
}

}  // namespace content
