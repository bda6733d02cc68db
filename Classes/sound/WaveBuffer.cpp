// WaveBuffer.cpp: RIFF/WAVE parsing with every read kept inside the image.
#include "sound/WaveBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/Log.h"

namespace sound {

namespace {
constexpr int64_t kScanLimit = 0x20000;
constexpr int64_t kFormatFields = 16;  // tag .. bits per sample: the part a PCM header must have
constexpr int64_t kFormatRecord = 18;  // with the extra size
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t readU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t readU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Fills the record from the bytes after "fmt " and its size; available >= kFormatFields.
bool readFormat(const unsigned char* p, int64_t available, WAVEFORMATEX* format) {
  format->wFormatTag = readU16(p);
  format->nChannels = readU16(p + 2);
  format->nSamplesPerSec = readU32(p + 4);
  format->nAvgBytesPerSec = readU32(p + 8);
  format->nBlockAlign = readU16(p + 12);
  format->wBitsPerSample = readU16(p + 14);
  format->cbSize = available >= kFormatRecord ? readU16(p + 16) : 0;
  return true;
}

bool tagAt(const unsigned char* image, int64_t pos, const char* tag) { return std::memcmp(image + pos, tag, 4) == 0; }
}  // namespace

int64_t WaveBuffer::analyzeWave(const unsigned char* image, int size, WAVEFORMATEX* format, bool* hasFormat,
                                int64_t* dataSize, int64_t* dataOffset) {
  *dataSize = -1;
  *dataOffset = -1;
  *hasFormat = false;
  if (!image || size <= 0) return -1;
  const int64_t end = std::min<int64_t>(size, kScanLimit);
  for (int64_t pos = 0; pos + 4 <= end; ++pos) {
    if (tagAt(image, pos, "fmt ")) {
      // A later "fmt " overrides an earlier one, as in any scan of the header.
      int64_t available = size - (pos + 8);
      *hasFormat = available >= kFormatFields && readFormat(image + pos + 8, available, format);
    } else if (tagAt(image, pos, "data")) {
      if (pos + 8 > size) return -1;  // the size field is cut off
      *dataSize = readU32(image + pos + 4);
      *dataOffset = pos + 8;
      break;
    }
  }
  return *dataSize;
}

int WaveBuffer::initialize(unsigned char* image, int size) {
  reset();
  WAVEFORMATEX format{};
  bool hasFormat = false;
  int64_t dataSize = -1;
  int64_t dataOffset = -1;
  analyzeWave(image, size, &format, &hasFormat, &dataSize, &dataOffset);
  if (dataSize < 0 || !hasFormat) {
    engine::log("SOUND", "WAVE: no complete fmt/data header in %d bytes", size);
    return -1;
  }
  bool pcm = format.wFormatTag == kFormatPcm || format.wFormatTag == kFormatExtensible;
  if (!pcm || format.wBitsPerSample != 16 || format.nChannels < 1) {
    engine::log("SOUND", "WAVE: unsupported format tag %u, %u channels, %u bits", format.wFormatTag,
                format.nChannels, format.wBitsPerSample);
    return -1;
  }
  // Cut the claimed size to the bytes present before anything is allocated.
  dataSize = std::min<int64_t>(dataSize, size - dataOffset);
  const int64_t frameBytes = int64_t{2} * format.nChannels;
  const int64_t frames = dataSize / frameBytes;
  const int64_t samples = frames * format.nChannels;
  _samples.reset(new (std::nothrow) int16_t[std::max<int64_t>(samples, 1)]);
  if (!_samples) {
    engine::log("SOUND", "WAVE: cannot allocate %lld samples", static_cast<long long>(samples));
    return -1;
  }
  std::memcpy(_samples.get(), image + dataOffset, static_cast<size_t>(samples) * sizeof(int16_t));
  _sampleLength = static_cast<int>(frames);
  _info = {static_cast<int32_t>(format.nSamplesPerSec), 16, format.nChannels};
  return static_cast<int>(dataSize);
}

std::shared_ptr<WaveBuffer> WaveBuffer::create(unsigned char* image, int size) {
  auto buffer = std::make_shared<WaveBuffer>();
  buffer->initialize(image, size);
  return buffer;
}

}  // namespace sound
