// WaveFuzz.cpp: arbitrary bytes as a WAVE file image, through the header scan and
// the buffer that copies the samples out.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/WaveBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so ASan sees any read past the image.
  std::vector<unsigned char> image(data, data + size);
  const int length = static_cast<int>(size);
  sound::WAVEFORMATEX format{};
  bool hasFormat = false;
  int64_t dataSize = 0;
  int64_t dataOffset = 0;
  const int64_t result = sound::WaveBuffer::analyzeWave(image.data(), length, &format, &hasFormat, &dataSize, &dataOffset);
  if (result != dataSize) __builtin_trap();
  if ((dataSize < 0) != (dataOffset < 0)) __builtin_trap();
  if (dataOffset > length) __builtin_trap();

  auto buffer = sound::WaveBuffer::create(image.data(), length);
  (void)buffer;
  return 0;
}
