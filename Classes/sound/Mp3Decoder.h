// Mp3Decoder.h: MPEG audio (layers 1 to 3, MP3 in practice) in memory through
// libmpg123, decoded whole to 16-bit PCM at the stream's own rate. Gapless: the
// encoder's delay and padding that a LAME/Xing header records are left out, so a
// file made from n frames decodes to n frames.
// Any thread (one decoder handle per call); keeps nothing of the image.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "sound/SoundBuffer.h"

namespace sound {

class Mp3Decoder {
 public:
  // The samples, or null (logged with name) when no frame decodes, the stream is
  // longer than maxSeconds or has more than two channels. A stream cut short gives
  // the frames before the cut; one that changes rate or channels ends there.
  static std::shared_ptr<SoundBuffer> decode(const unsigned char* image, size_t size, const std::string& name,
                                             int maxSeconds);
};

}  // namespace sound
