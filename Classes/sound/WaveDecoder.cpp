// WaveDecoder.cpp: the chunk walk and the conversion of each sample encoding to 16 bits.
#include "sound/WaveDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/Log.h"
#include "sound/Mp3Decoder.h"
#include "sound/PcmBuffer.h"
#include "sound/Resampler.h"

namespace sound {

namespace {

// Turns a RIFF/WAVE image into a buffer of 16-bit samples. decode has findChunks locate the format
// and the data, hands MPEG audio to Mp3Decoder, and otherwise checks encoding, rate and length
// before it allocates. 16-bit PCM is then copied whole, while other encodings go through
// convertSample one sample at a time. No state outlives a call, but the chunk record points into
// the caller's image, which must stay valid until decode returns.
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatMpeg = 0x0050;
constexpr uint16_t kFormatMpegLayer3 = 0x0055;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr size_t kFormatFields = 16;        // tag .. bits per sample
constexpr size_t kExtensibleFields = 40;    // .. the sub-format GUID, whose first two bytes are the tag
constexpr size_t kSubFormatAt = 24;

uint16_t readU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Each byte is widened before its shift, since a top byte of 0x80 or more shifted by 24 would not
// fit a signed int.
uint32_t readU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

struct wave_format_t {
  uint16_t tag = 0;
  int channels = 0;
  int64_t rate = 0;
  int bits = 0;
};

struct wave_chunks_t {
  bool hasFormat = false;
  wave_format_t format;
  const unsigned char* data = nullptr;
  size_t dataSize = 0;
  bool dataCut = false;  // the chunk claimed more bytes than the image holds
};

wave_format_t readFormat(const unsigned char* p, size_t size) {
  wave_format_t format;
  format.tag = readU16(p);
  format.channels = readU16(p + 2);
  format.rate = readU32(p + 4);
  format.bits = readU16(p + 14);
  // The real encoding sits in the sub-format. A shorter extensible record keeps the tag 0xFFFE,
  // which isSupported then refuses.
  if (format.tag == kFormatExtensible && size >= kExtensibleFields) format.tag = readU16(p + kSubFormatAt);
  return format;
}

// Walks the chunks after "RIFF" size "WAVE" up to the first "data"; false when the
// image is not such a file or has no "fmt " before or no "data" at all.
bool findChunks(const unsigned char* image, size_t size, wave_chunks_t* chunks) {
  if (size < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0) return false;
  size_t pos = 12;
  // pos never exceeds size here, so the unsigned subtraction cannot wrap.
  while (size - pos >= 8) {
    const unsigned char* header = image + pos;
    const size_t claimed = readU32(header + 4);
    const size_t present = std::min(claimed, size - pos - 8);
    // A "fmt " with fewer than 16 bytes is stepped over like an unknown chunk, because readFormat
    // reads up to offset 15 unchecked.
    if (std::memcmp(header, "fmt ", 4) == 0 && present >= kFormatFields) {
      chunks->format = readFormat(header + 8, present);
      chunks->hasFormat = true;
    } else if (std::memcmp(header, "data", 4) == 0) {
      chunks->data = header + 8;
      chunks->dataSize = present;
      chunks->dataCut = present < claimed;
      return chunks->hasFormat;
    }
    if (present < claimed) return false;   // a chunk runs past the end before any data
    // A chunk at 12 that claims 5 bytes puts the next header at 12 + 8 + 5 + 1 = 26.
    pos += 8 + claimed + (claimed & 1);     // chunks are padded to even sizes
    // The pad byte may be absent at the end of the image: with size 25, pos becomes 26 and size -
    // pos would wrap to a huge value.
    if (pos > size) return false;
  }
  return false;
}

int16_t clampSample(double scaled) {
  if (!(scaled == scaled)) return 0;  // NaN
  // The inner clamp keeps infinities and huge values within what lround can return; the outer one
  // fits the result to 16 bits, so full scale 1.0 gives 32768 and then 32767.
  return static_cast<int16_t>(std::clamp(std::lround(std::clamp(scaled, -40000.0, 40000.0)), -32768L, 32767L));
}

// One sample of bytesPerSample bytes at p as 16 bits, rounded to nearest.
int16_t convertSample(const unsigned char* p, const wave_format_t& format) {
  if (format.tag == kFormatFloat) {
    if (format.bits == 32) {
      uint32_t word = readU32(p);
      float value;
      std::memcpy(&value, &word, sizeof value);
      return clampSample(static_cast<double>(value) * 32768.0);
    }
    uint64_t word = readU32(p) | (static_cast<uint64_t>(readU32(p + 4)) << 32);
    double value;
    std::memcpy(&value, &word, sizeof value);
    return clampSample(value * 32768.0);
  }
  switch (format.bits) {
    // 0 gives -32768, 128 gives 0 and 255 gives 32512.
    case 8: return static_cast<int16_t>((p[0] - 128) * 256);  // 8-bit WAVE is unsigned
    case 16: return static_cast<int16_t>(readU16(p));
    case 24: {
      int32_t value = p[0] | (p[1] << 8) | (p[2] << 16);
      // Extends the sign of the 24-bit value: 0xFFFFFF becomes -1.
      if (value & 0x800000) value -= 0x1000000;
      // Adding half a step rounds to nearest. The largest input, 8388607, gives 32768 and needs
      // the cap; the smallest gives -32768 and needs none.
      return static_cast<int16_t>(std::min<int32_t>((value + 128) >> 8, 32767));
    }
    default: {
      // Held in 64 bits because adding 32768 to a value near the 32-bit maximum would overflow.
      const int64_t value = static_cast<int32_t>(readU32(p));
      return static_cast<int16_t>(std::min<int64_t>((value + 32768) >> 16, 32767));
    }
  }
}

// Guards convertSample, which takes any float that is not 32-bit as 64-bit and any other unlisted
// width as 32-bit integer.
bool isSupported(const wave_format_t& format) {
  if (format.tag == kFormatPcm) return format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32;
  if (format.tag == kFormatFloat) return format.bits == 32 || format.bits == 64;
  return false;
}

}  // namespace

std::shared_ptr<SoundBuffer> WaveDecoder::decode(const unsigned char* image, size_t size, const std::string& name,
                                                 int maxSeconds) {
  wave_chunks_t chunks;
  if (!image || !findChunks(image, size, &chunks)) {
    engine::log("SOUND", "WAVE %s: no complete fmt and data chunks", name.c_str());
    return nullptr;
  }
  const wave_format_t& format = chunks.format;
  // Tested before isSupported, which would refuse these tags.
  if (format.tag == kFormatMpeg || format.tag == kFormatMpegLayer3) {
    return Mp3Decoder::decode(chunks.data, chunks.dataSize, name, maxSeconds);
  }
  if (!isSupported(format) || format.channels < 1 || format.channels > 2) {
    engine::log("SOUND", "WAVE %s: unsupported format tag %u, %d channels, %d bits", name.c_str(), format.tag,
                format.channels, format.bits);
    return nullptr;
  }
  const size_t bytesPerSample = static_cast<size_t>(format.bits / 8);
  const size_t frameBytes = bytesPerSample * static_cast<size_t>(format.channels);
  // The checks above keep frameBytes at 1 or more. Division drops a partial last frame: 1000 bytes
  // of 24-bit stereo at 6 bytes a frame give 166 frames, and 4 bytes are left out.
  const int64_t frames = static_cast<int64_t>(chunks.dataSize / frameBytes);
  // At 44100 Hz and 60 seconds, up to 2646000 frames pass.
  if (format.rate < Resampler::MIN_RATE || format.rate > Resampler::MAX_RATE || frames > format.rate * maxSeconds) {
    engine::log("SOUND", "WAVE %s: %lld frames at %lld Hz is out of range", name.c_str(),
                static_cast<long long>(frames), static_cast<long long>(format.rate));
    return nullptr;
  }
  if (chunks.dataCut) {
    engine::log("SOUND", "WAVE %s: data cut short, %lld frames present", name.c_str(), static_cast<long long>(frames));
  }
  std::unique_ptr<int16_t[]> samples = PcmBuffer::allocate(frames, format.channels);
  if (!samples) return nullptr;
  const int64_t count = frames * format.channels;
  if (format.tag == kFormatPcm && format.bits == 16) {
    std::memcpy(samples.get(), chunks.data, static_cast<size_t>(count) * sizeof(int16_t));
  } else {
    for (int64_t i = 0; i < count; ++i) samples[i] = convertSample(chunks.data + i * bytesPerSample, format);
  }
  const sound_info_t info{static_cast<int32_t>(format.rate), 16, format.channels};
  return PcmBuffer::create(std::move(samples), static_cast<int>(frames), info);
}

}  // namespace sound
