// Mp3Fuzz.cpp: arbitrary bytes as an MPEG audio file, decoded by libmpg123 through our
// memory reader, and a short result resampled to the mixer's format. Every input goes
// to the decoder, not only those that look like MP3 from their first bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/Mp3Decoder.h"
#include "sound/Resampler.h"
#include "sound/SoundFileDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return -1;

  std::vector<unsigned char> image(data, data + size);  // exact size, so ASan sees a read past it
  auto buffer = sound::Mp3Decoder::decode(image.data(), image.size(), "fuzz", sound::SoundFileDecoder::MAX_SECONDS);
  if (!buffer) return 0;
  const sound_info_t& info = *buffer->getInfo();
  if (buffer->getSampleLength() <= 0 || info.channels < 1 || info.channels > 2 || info.bits != 16) __builtin_trap();
  // Resampling is the slow part; short sounds reach the same code.
  if (buffer->getSampleLength() <= 5 * info.rate) {
    auto mixed = sound::Resampler::toStereo(*buffer, 48000);
    const int64_t expected = sound::Resampler::outputFrames(buffer->getSampleLength(), info.rate, 48000);
    if (!mixed || mixed->getSampleLength() != expected) __builtin_trap();
  }
  return 0;
}
