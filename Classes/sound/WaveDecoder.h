// WaveDecoder.h: RIFF/WAVE files as found in imported charts: integer PCM of 8, 16, 24
// or 32 bits, IEEE float of 32 or 64 bits (also behind WAVE_FORMAT_EXTENSIBLE), and
// MPEG audio stored in a WAVE wrapper; mono or stereo, at the file's own rate.
// Unlike WaveBuffer (the game's own 16-bit effects), it walks the chunk list, so a
// "data" or "fmt " inside another chunk's text is never taken for a header.
// Any thread; keeps nothing of the image.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "sound/SoundBuffer.h"

namespace sound {

class WaveDecoder {
 public:
  // The samples as 16-bit PCM at the file's rate and channels, or null (logged with
  // name) for a file without a usable "fmt " and "data" or in another encoding.
  // A data chunk that claims more than the image holds is cut to the whole frames
  // present. maxSeconds bounds the length of what is decoded.
  static std::shared_ptr<SoundBuffer> decode(const unsigned char* image, size_t size, const std::string& name,
                                             int maxSeconds);
};

}  // namespace sound
