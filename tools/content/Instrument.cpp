// Instrument.cpp: oscillators, filter and envelope of one note.
#include "Instrument.h"

#include <cmath>

#include "Filter.h"
#include "Rng.h"

namespace content {

// Renders one note by mixing detuned oscillators or a phase-modulated sine pair, adding the sub
// sine, then applying the low-pass filter and the envelope. Running state is local, so one
// instrument can render many notes independently.
std::vector<float> Instrument::render(double midiNote, float heldSeconds, float velocity, uint64_t seed) const {
  const Patch& p = _patch;
  // The buffer includes the release: a note held 1 s with a release of 0.1 s takes 1.46 s.
  const float total = heldSeconds + p.amp.tail();
  const size_t frames = static_cast<size_t>(total * kSampleRate);
  std::vector<float> out(frames, 0.0f);
  Rng rng(seed);
  const double base = midiToFrequency(midiNote);

  std::vector<Oscillator> oscs;
  std::vector<double> ratios;
  for (int i = 0; i < p.unison; ++i) {
    // Copies spread evenly around the note: three copies with 20 cents sit at -10, 0 and +10. A
    // single copy is handled apart to avoid dividing by zero.
    const double spread = p.unison > 1 ? (static_cast<double>(i) / (p.unison - 1) - 0.5) * p.detuneCents : 0.0;
    ratios.push_back(std::pow(2.0, spread / 1200.0));
    oscs.emplace_back(p.fmRatio > 0.0f ? Wave::Sine : p.wave, base * ratios.back(), rng.uniform(), p.pulseWidth);
  }
  Oscillator sub(Wave::Sine, base * 0.5);
  Oscillator modulator(Wave::Sine, base * p.fmRatio);
  Oscillator vibrato(Wave::Sine, p.vibratoRate);
  StateVariableFilter filter(StateVariableFilter::Mode::LowPass, p.resonance);
  EnvelopeRunner amp(p.amp, static_cast<size_t>(heldSeconds * kSampleRate));
  // Copies out of step add in power rather than amplitude, so four are scaled by 0.5.
  const float norm = 1.0f / std::sqrt(static_cast<float>(p.unison));
  // The 8 must equal the interval at which the loop updates the cutoff, or the decay time changes.
  const float cutoffStep = std::exp(-8.0f / (p.cutoffDecay * kSampleRate));  // per 8 frames
  const float indexStep = std::exp(-1.0f / (p.fmDecay * kSampleRate));
  float cutoffExtra = p.cutoffEnvHz;
  float index = p.fmIndex;
  double fmPhase = 0.0;

  for (size_t n = 0; n < frames; ++n) {
    const float t = static_cast<float>(n) / kSampleRate;
    if (p.vibratoCents > 0.0f && (n & 15) == 0) {
      const float depth = p.vibratoCents * std::clamp((t - p.vibratoDelay) / 0.3f, 0.0f, 1.0f);
      const double bend = std::pow(2.0, depth * vibrato.next() / 1200.0);
      for (size_t i = 0; i < oscs.size(); ++i) oscs[i].setFrequency(base * ratios[i] * bend);
    }
    float v = 0.0f;
    if (p.fmRatio > 0.0f) {
      // The factor is 1 / (2 pi): it turns the modulation from radians into cycles, the unit of
      // `fmPhase`.
      v = tableSine(fmPhase + index * modulator.next() * 0.15915494);
      index *= indexStep;
      fmPhase += base / kSampleRate;
      // Wrapping to 0..1 keeps the phase precise over long notes.
      fmPhase -= std::floor(fmPhase);
    } else {
      for (auto& o : oscs) v += o.next();
      v *= norm;
    }
    if (p.subLevel > 0.0f) v += p.subLevel * sub.next();
    if ((n & 7) == 0) {
      filter.setCutoff(p.cutoff + cutoffExtra);
      cutoffExtra *= cutoffStep;
    }
    v = filter.process(v);
    out[n] = v * amp.next() * velocity * p.gain;
  }
  return out;
}

}  // namespace content
