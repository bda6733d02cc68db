// Reverb.h: a small stereo room (parallel combs into series all-passes) and a tempo-synced echo.
#pragma once

#include "AudioBuffer.h"

namespace content {

class Reverb {
 public:
  // roomSize 0..1 (decay), damping 0..1 (darkness of the tail).
  Reverb(float roomSize, float damping) : _room(roomSize), _damp(damping) {}

  // The wet signal of `dry` (same length plus a tail of `tailSeconds`).
  AudioBuffer process(const AudioBuffer& dry, float tailSeconds) const;

 private:
  float _room;
  float _damp;
};

// Ping-pong echo: each repeat `delaySeconds` later, alternating sides, `feedback` quieter.
AudioBuffer echo(const AudioBuffer& dry, float delaySeconds, float feedback, float tailSeconds);

}  // namespace content
