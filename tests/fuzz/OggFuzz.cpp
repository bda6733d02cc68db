// OggFuzz.cpp: arbitrary bytes as an Ogg Vorbis image, decoded completely. Large
// inputs are skipped: decoding is the slow part and small ones reach the same code.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/OggVorbisBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return -1;

  std::vector<unsigned char> image(data, data + size);
  auto buffer = sound::OggVorbisBuffer::create();
  buffer->setProgressListener([](float fraction) {
    if (!(fraction >= 0.0f && fraction <= 1.0f)) __builtin_trap();
  });
  buffer->initialize(image.data(), static_cast<int>(size));
  return 0;
}
