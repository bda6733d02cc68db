// Filter.h: state-variable filter (Chamberlin, two times oversampled) and a one-pole smoother.
#pragma once

#include <algorithm>
#include <cmath>

#include "AudioBuffer.h"

namespace content {

// Two filters that work sample by sample and carry their state between calls, so each signal needs
// its own instance. Changing the cutoff keeps that state, which lets callers sweep it mid-note.
class StateVariableFilter {
 public:
  enum class Mode { LowPass, HighPass, BandPass };

  // Resonance is capped at 0.95, so the damping never falls below 0.1 and the filter cannot ring
  // forever.
  explicit StateVariableFilter(Mode mode = Mode::LowPass, float resonance = 0.2f)
      : _mode(mode), _damp(2.0f * (1.0f - std::clamp(resonance, 0.0f, 0.95f))) {}

  void setCutoff(float hz) {
    // The upper limit holds `_f` to about 0.62, as the integrator steps become unstable when it
    // grows large.
    hz = std::clamp(hz, 20.0f, kSampleRate * 0.2f);
    // The doubled rate matches the two passes in `process`; change both together.
    _f = 2.0f * std::sin(3.14159265f * hz / (2.0f * kSampleRate));
  }

  float process(float in) {
    float out = 0.0f;
    for (int i = 0; i < 2; ++i) {
      _low += _f * _band;
      const float high = in - _low - _damp * _band;
      _band += _f * high;
      out = _mode == Mode::LowPass ? _low : _mode == Mode::HighPass ? high : _band;
    }
    return out;
  }

 private:
  Mode _mode;
  float _damp;
  float _f = 0.1f;
  float _low = 0.0f;
  float _band = 0.0f;
};

class OnePole {
 public:
  explicit OnePole(float hz) { setCutoff(hz); }
  void setCutoff(float hz) { _a = 1.0f - std::exp(-6.2831853f * hz / kSampleRate); }
  float process(float in) { return _z += _a * (in - _z); }

 private:
  float _a = 1.0f;
  float _z = 0.0f;
};

}  // namespace content
