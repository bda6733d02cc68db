// WaveFuzz.cpp: arbitrary bytes as a WAVE file image, through the header scan and
// the buffer that copies the samples out (the game's own effects), and through the
// chunk walk and sample conversion of outside files, resampled when short.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/Resampler.h"
#include "sound/SoundFileDecoder.h"
#include "sound/WaveBuffer.h"
#include "sound/WaveDecoder.h"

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

  const int maxSeconds = sound::SoundFileDecoder::MAX_SECONDS;
  auto decoded = sound::WaveDecoder::decode(image.data(), image.size(), "fuzz", maxSeconds);
  if (decoded && decoded->getSampleLength() > 0 && decoded->getSampleLength() <= 5 * decoded->getInfo()->rate) {
    auto mixed = sound::Resampler::toStereo(*decoded, 48000);
    if (!mixed) __builtin_trap();  // the decoder gives only what the resampler takes
  }
  return 0;
}
