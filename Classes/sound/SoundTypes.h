// SoundTypes.h: the PCM format record shared by the sound engine and its users.
#pragma once

#include <cstdint>

// Interleaved PCM format. The engine mixes signed 16-bit little-endian samples at 48000, 16, 2.
struct sound_info_t {
  int32_t rate;      // samples per second per channel
  int32_t bits;      // bits per sample
  int32_t channels;  // interleaved channels
};
