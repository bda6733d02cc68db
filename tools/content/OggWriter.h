// OggWriter.h: encodes a stereo buffer as Ogg Vorbis bytes with libvorbisenc.
#pragma once

#include <cstdint>
#include <vector>

#include "AudioBuffer.h"

namespace content {

// Same buffer, quality and serial: same bytes (no clock or random value goes in).
// Empty when the encoder refuses the settings.
std::vector<uint8_t> encodeOggVorbis(const AudioBuffer& buffer, float quality, int serial);

}  // namespace content
