// Envelope.h: attack-decay-sustain-release amplitude envelope, in seconds, stepped one frame at a time.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "AudioBuffer.h"

namespace content {

struct Envelope {
  float attack = 0.005f;   // seconds to full level
  float decay = 0.1f;      // seconds (time constant) from full level toward sustain
  float sustain = 0.7f;    // level 0..1 while held
  float release = 0.1f;    // seconds (time constant) after the note ends

  // How long after the note's end the sound is worth rendering (down by 40 dB).
  float tail() const { return release * 4.6f; }
};

// Walks an envelope for one note held `heldFrames` frames. Exponential segments are
// stepped by multiplication: an exp() per frame made long notes slow to render.
class EnvelopeRunner {
 public:
  EnvelopeRunner(const Envelope& e, size_t heldFrames)
      : _env(e),
        _held(heldFrames),
        _attackFrames(std::max<size_t>(1, static_cast<size_t>(e.attack * kSampleRate))),
        _decayStep(std::exp(-1.0f / (std::max(e.decay, 1e-4f) * kSampleRate))),
        _releaseStep(std::exp(-1.0f / (std::max(e.release, 1e-4f) * kSampleRate))) {}

  float next() {
    float level;
    if (_n < _held) {
      if (_n < _attackFrames) {
        level = static_cast<float>(_n) / static_cast<float>(_attackFrames);
      } else {
        level = _env.sustain + (1.0f - _env.sustain) * _decayPart;
        _decayPart *= _decayStep;
      }
      _last = level;
    } else {
      _last *= _releaseStep;
      level = _last;
    }
    ++_n;
    return level;
  }

 private:
  Envelope _env;
  size_t _held;
  size_t _attackFrames;
  float _decayStep;
  float _releaseStep;
  float _decayPart = 1.0f;
  float _last = 0.0f;
  size_t _n = 0;
};

}  // namespace content
