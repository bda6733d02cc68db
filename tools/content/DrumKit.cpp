// DrumKit.cpp: pitch-swept sines and filtered noise bursts.
#include "DrumKit.h"

#include <cmath>

#include "AudioBuffer.h"
#include "Filter.h"
#include "Rng.h"

namespace content {

namespace {

// Synthesises each hit into a new buffer whose length is fixed first, then filled frame by frame
// from an oscillator, filtered noise or both, under exponential decays. `render` picks the voice
// and passes the seed to those that use noise; kick and tom need none. Generators and filters are
// local to each hit, so the kit's tone is the sole shared state and hits do not affect one
// another.
std::vector<float> frames(float seconds) { return std::vector<float>(static_cast<size_t>(seconds * kSampleRate), 0.0f); }

float seconds(size_t n) { return static_cast<float>(n) / kSampleRate; }

}  // namespace

std::vector<float> DrumKit::render(Drum drum, float velocity, uint64_t seed) const {
  switch (drum) {
    case Drum::Kick: return kick(velocity);
    case Drum::Snare: return snare(velocity, seed);
    case Drum::Clap: return clap(velocity, seed);
    case Drum::ClosedHat: return hat(velocity, 0.035f, seed);
    case Drum::OpenHat: return hat(velocity, 0.18f, seed);
    case Drum::Crash: return crash(velocity, seed);
    case Drum::Tom: return tom(velocity);
    case Drum::ChipNoise: return chipNoise(velocity, seed);
  }
  // Reached just for a value outside the enum, which yields an empty hit.
  return {};
}

std::vector<float> DrumKit::kick(float velocity) const {
  auto out = frames(0.45f);
  double phase = 0.0;
  const float top = 110.0f + 80.0f * _tone;
  for (size_t n = 0; n < out.size(); ++n) {
    const float t = seconds(n);
    // The pitch falls quickly toward 45 Hz. It starts at 155 Hz with tone 0 and at 235 Hz with
    // tone 1.
    const float freq = 45.0f + top * std::exp(-t / 0.035f);
    // Phase is summed in cycles because the frequency changes every frame; multiplying the current
    // frequency by the elapsed time would bend the sweep.
    phase += freq / kSampleRate;
    const float body = static_cast<float>(std::sin(phase * 6.283185307179586));
    // A 3 ms spike marks the attack. It scales with the tone, so a kit with tone 0 has no click.
    const float click = std::exp(-t / 0.003f) * 0.4f * _tone;
    out[n] = (body * std::exp(-t / 0.16f) + click) * velocity;
  }
  return out;
}

std::vector<float> DrumKit::snare(float velocity, uint64_t seed) const {
  auto out = frames(0.3f);
  Rng rng(seed);
  StateVariableFilter band(StateVariableFilter::Mode::BandPass, 0.3f);
  band.setCutoff(2500.0f + 2500.0f * _tone);
  double phase = 0.0;
  for (size_t n = 0; n < out.size(); ++n) {
    const float t = seconds(n);
    phase += 185.0 / kSampleRate;
    const float tone = static_cast<float>(std::sin(phase * 6.283185307179586)) * std::exp(-t / 0.04f);
    // The noise fades over 50 to 80 ms depending on tone, outlasting the 40 ms body, so the hit
    // ends as a rattle.
    const float noise = band.process(rng.bipolar()) * 1.6f * std::exp(-t / (0.05f + 0.03f * _tone));
    out[n] = (0.55f * tone + noise) * velocity;
  }
  return out;
}

std::vector<float> DrumKit::clap(float velocity, uint64_t seed) const {
  auto out = frames(0.25f);
  Rng rng(seed);
  StateVariableFilter band(StateVariableFilter::Mode::BandPass, 0.4f);
  band.setCutoff(1400.0f);
  for (size_t n = 0; n < out.size(); ++n) {
    const float t = seconds(n);
    // Three quick bursts then a tail: the smear of several hands.
    const float burst = std::fmod(t, 0.011f) < 0.004f && t < 0.033f ? 1.0f : 0.0f;
    // The gate is open at 0 to 4, 11 to 15 and 22 to 26 ms and shut in between: at 12 ms the
    // remainder is 1 ms, so the level is 1. From 33 ms the tail starts again at full level.
    const float env = t < 0.033f ? burst : std::exp(-(t - 0.033f) / 0.06f);
    // The filter runs on noise even while the gate is shut, so its state is already moving when
    // the next burst opens.
    out[n] = band.process(rng.bipolar()) * 2.2f * env * velocity;
  }
  return out;
}

std::vector<float> DrumKit::hat(float velocity, float decaySeconds, uint64_t seed) const {
  // Six time constants bring the level down to about 0.25 percent before the cut. The closed hat
  // lasts 0.21 s and the open one 1.08 s.
  auto out = frames(decaySeconds * 6.0f);
  Rng rng(seed);
  StateVariableFilter high(StateVariableFilter::Mode::HighPass, 0.2f);
  high.setCutoff(7000.0f + 2000.0f * _tone);
  for (size_t n = 0; n < out.size(); ++n) {
    const float t = seconds(n);
    out[n] = high.process(rng.bipolar()) * std::exp(-t / decaySeconds) * velocity * 0.7f;
  }
  return out;
}

std::vector<float> DrumKit::crash(float velocity, uint64_t seed) const {
  auto out = frames(2.2f);
  Rng rng(seed);
  StateVariableFilter high(StateVariableFilter::Mode::HighPass, 0.1f);
  // A lower cutoff than the hats' keeps more of the noise's body for the long wash.
  high.setCutoff(4000.0f);
  for (size_t n = 0; n < out.size(); ++n) {
    const float t = seconds(n);
    out[n] = high.process(rng.bipolar()) * std::exp(-t / 0.5f) * velocity * 0.6f;
  }
  return out;
}

std::vector<float> DrumKit::tom(float velocity) const {
  auto out = frames(0.4f);
  double phase = 0.0;
  for (size_t n = 0; n < out.size(); ++n) {
    const float t = seconds(n);
    // The pitch glides from 170 Hz to 110 Hz, a narrower and slower drop than the kick's.
    phase += (110.0f + 60.0f * std::exp(-t / 0.08f)) / kSampleRate;
    out[n] = static_cast<float>(std::sin(phase * 6.283185307179586)) * std::exp(-t / 0.15f) * velocity;
  }
  return out;
}

// The 8-bit consoles' noise channel: held random levels, stepped at a fixed rate.
std::vector<float> DrumKit::chipNoise(float velocity, uint64_t seed) const {
  auto out = frames(0.12f);
  Rng rng(seed);
  float level = 0.0f;
  for (size_t n = 0; n < out.size(); ++n) {
    // A new level is drawn every sixth frame, beginning with frame 0, so the initial zero is never
    // heard. A larger step would give a lower, coarser noise.
    if (n % 6 == 0) level = rng.chance(0.5) ? 1.0f : -1.0f;
    out[n] = level * std::exp(-seconds(n) / 0.03f) * velocity * 0.5f;
  }
  return out;
}

}  // namespace content
