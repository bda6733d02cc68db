// SongRenderer.h: plays a score through the style's instruments, effects and mastering.
#pragma once

#include <cstdint>

#include "AudioBuffer.h"
#include "Score.h"
#include "SongStyle.h"

namespace content {

class SongRenderer {
 public:
  SongRenderer(const SongStyle& style, uint64_t seed) : _style(style), _seed(seed) {}

  // The finished, mastered music: the score's length plus a short ring-out.
  AudioBuffer render(const Score& score) const;

 private:
  SongStyle _style;
  uint64_t _seed;
};

}  // namespace content
