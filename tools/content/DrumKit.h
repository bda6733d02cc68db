// DrumKit.h: synthesised drum hits (kick, snare, clap, hats, crash, tom), one mono hit each.
#pragma once

#include <cstdint>
#include <vector>

namespace content {

enum class Drum { Kick, Snare, Clap, ClosedHat, OpenHat, Crash, Tom, ChipNoise };

class DrumKit {
 public:
  // `tone` shifts the kit's character 0..1 (0 soft and round, 1 bright and hard).
  explicit DrumKit(float tone) : _tone(tone) {}

  std::vector<float> render(Drum drum, float velocity, uint64_t seed) const;

 private:
  std::vector<float> kick(float velocity) const;
  std::vector<float> snare(float velocity, uint64_t seed) const;
  std::vector<float> clap(float velocity, uint64_t seed) const;
  std::vector<float> hat(float velocity, float decaySeconds, uint64_t seed) const;
  std::vector<float> crash(float velocity, uint64_t seed) const;
  std::vector<float> tom(float velocity) const;
  std::vector<float> chipNoise(float velocity, uint64_t seed) const;

  float _tone;
};

}  // namespace content
