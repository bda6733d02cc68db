// Mastering.h: brings a finished sound to the common loudness without clipping.
#pragma once

#include "AudioBuffer.h"

namespace content {

struct LoudnessTarget {
  float rmsDb = -16.0f;      // gated RMS, dB below full scale
  float ceilingDb = -2.0f;   // no sample above this after limiting (the codec overshoots a little)
};

// Gated RMS in dB: 50 ms blocks more than 20 dB below the loudest block are left out,
// so a short sound with a long quiet tail measures like its body.
float gatedRmsDb(const AudioBuffer& buffer);

// Gain to the target RMS, then a soft knee that keeps every sample below the ceiling.
void master(AudioBuffer& buffer, const LoudnessTarget& target);

// Linear fades at both ends, in seconds.
void fadeEdges(AudioBuffer& buffer, float fadeInSeconds, float fadeOutSeconds);

}  // namespace content
