// WaveBuffer.h: a sample buffer parsed from a RIFF/WAVE file image (16-bit PCM only).
#pragma once

#include <cstdint>
#include <memory>

#include "sound/SoundBuffer.h"

namespace sound {

// The "fmt " chunk as it lies in the file (little-endian).
struct WAVEFORMATEX {
  uint16_t wFormatTag;
  uint16_t nChannels;
  uint32_t nSamplesPerSec;
  uint32_t nAvgBytesPerSec;
  uint16_t nBlockAlign;
  uint16_t wBitsPerSample;
  uint16_t cbSize;
};

class WaveBuffer : public SoundBuffer {
 public:
  // Parses the image and copies its samples; nothing of the image is kept.
  // Returns the data size in bytes (cut to the bytes present), or -1 with the
  // empty buffer for anything but 16-bit PCM with at least one channel.
  virtual int initialize(unsigned char* image, int size);

  static std::shared_ptr<WaveBuffer> create(unsigned char* image, int size);

  // Scans at most the first 131072 bytes for "fmt " and "data" and never reads
  // past size. Fills format (hasFormat tells whether a complete one was found),
  // dataSize (the claimed size) and dataOffset; both -1 when there is no
  // complete "data" header. Returns dataSize.
  static int64_t analyzeWave(const unsigned char* image, int size, WAVEFORMATEX* format, bool* hasFormat,
                             int64_t* dataSize, int64_t* dataOffset);
};

}  // namespace sound
