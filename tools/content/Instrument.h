// Instrument.h: a pitched synthesiser voice described by a patch; renders one note to mono samples.
#pragma once

#include <cstdint>
#include <vector>

#include "Envelope.h"
#include "Oscillator.h"

namespace content {

struct Patch {
  Wave wave = Wave::Saw;
  int unison = 1;            // detuned copies of the oscillator
  float detuneCents = 0.0f;  // spread of the copies
  float pulseWidth = 0.5f;   // square waves only
  float subLevel = 0.0f;     // sine an octave below
  float fmRatio = 0.0f;      // > 0: sine carrier phase-modulated by a sine at this ratio (bells, e-piano)
  float fmIndex = 0.0f;      // modulation depth at the note's start
  float fmDecay = 0.3f;      // seconds for the depth to fall by e
  Envelope amp;
  float cutoff = 8000.0f;       // low-pass cutoff in Hz while sustained
  float cutoffEnvHz = 0.0f;     // extra cutoff at the note's start
  float cutoffDecay = 0.2f;     // seconds for that extra to fall by e
  float resonance = 0.1f;
  float vibratoCents = 0.0f;    // depth of vibrato on held notes
  float vibratoRate = 5.5f;     // Hz
  float vibratoDelay = 0.25f;   // seconds before the vibrato fades in
  float gain = 1.0f;
};

class Instrument {
 public:
  explicit Instrument(const Patch& patch) : _patch(patch) {}

  // A note of `midiNote` held for `heldSeconds`, with its release tail; velocity 0..1.
  std::vector<float> render(double midiNote, float heldSeconds, float velocity, uint64_t seed) const;

 private:
  Patch _patch;
};

}  // namespace content
