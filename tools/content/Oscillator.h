// Oscillator.h: band-limited (polyBLEP) saw, square and triangle, plus sine, by phase accumulation.
#pragma once

#include <array>
#include <cmath>

#include "AudioBuffer.h"

namespace content {

// Sine by table with linear interpolation: sin() per frame dominated render time.
inline float tableSine(double phase) {
  // Filled once, at the first call. The 4097th entry closes the cycle, giving the last of the 4096
  // intervals an end point to interpolate towards.
  static const std::array<float, 4097> table = [] {
    std::array<float, 4097> t{};
    for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<float>(std::sin(6.283185307179586 * static_cast<double>(i) / 4096.0));
    return t;
  }();
  const double x = (phase - std::floor(phase)) * 4096.0;
  const size_t i = static_cast<size_t>(x);
  const float f = static_cast<float>(x - static_cast<double>(i));
  return table[i] + (table[i + 1] - table[i]) * f;
}

enum class Wave { Sine, Saw, Square, Triangle };

class Oscillator {
 public:
  // Phase and pulse width are fractions of a cycle, not radians, and the step is the fraction
  // covered in one frame. Only the square uses the width.
  Oscillator(Wave wave, double frequency, double phase = 0.0, double pulseWidth = 0.5)
      : _wave(wave), _phase(phase), _step(frequency / kSampleRate), _width(pulseWidth) {}

  // The phase is kept, so a pitch change in mid-sound causes no jump.
  void setFrequency(double frequency) { _step = frequency / kSampleRate; }

  float next() {
    const double t = _phase;
    float v = 0.0f;
    switch (_wave) {
      case Wave::Sine: v = tableSine(t); break;
      case Wave::Saw: v = static_cast<float>(2.0 * t - 1.0 - blep(t)); break;
      case Wave::Square: v = square(t); break;
      // Rises from -1 at phase 0 to 1 at 0.5 and falls back. It has corners but no jumps, so blep
      // is not applied.
      case Wave::Triangle: v = static_cast<float>(t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t); break;
    }
    _phase += _step;
    // One subtraction is enough while the frequency stays below the sample rate.
    if (_phase >= 1.0) _phase -= 1.0;
    return v;
  }

 private:
  // Smooths the jump at a discontinuity so the oscillator does not alias harshly.
  double blep(double t) const {
    // The correction is non-zero only within one step of the wrap. At t = 0 it is -1, which lifts
    // the saw from -1 to 0, the middle of its jump.
    const double dt = _step;
    if (t < dt) {
      t /= dt;
      return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
      t = (t - 1.0) / dt;
      return t * t + t + t + 1.0;
    }
    return 0.0;
  }
  float square(double t) const {
    double v = t < _width ? 1.0 : -1.0;
    v += blep(t);
    // Shifts the phase so that the falling edge lands on 0: with width 0.25, t = 0.25 gives 1.0,
    // wrapped to 0. The edge goes down, so its correction is subtracted.
    double t2 = t + (1.0 - _width);
    if (t2 >= 1.0) t2 -= 1.0;
    v -= blep(t2);
    return static_cast<float>(v);
  }

  Wave _wave;
  double _phase;
  double _step;
  double _width;
};

// Note 69 is 440 Hz and 12 notes double it, so 81 gives 880. Fractional notes detune.
inline double midiToFrequency(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

}  // namespace content
