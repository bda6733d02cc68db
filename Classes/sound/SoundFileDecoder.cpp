// SoundFileDecoder.cpp: format by magic bytes, the decoders, then the mixer's format.
#include "sound/SoundFileDecoder.h"

#include <climits>
#include <cstring>

#include "base/Log.h"
#include "sound/Mp3Decoder.h"
#include "sound/OggDecoder.h"
#include "sound/OggVorbisBuffer.h"
#include "sound/Resampler.h"
#include "sound/WaveDecoder.h"

namespace sound {

namespace {

// An MPEG audio frame header: 11 sync bits, then no reserved version, layer,
// bit rate or sample rate.
bool isMpegFrameHeader(const unsigned char* p) {
  // Reads three bytes, so the caller must have checked the size. FF FB 90 passes with version 3,
  // layer 1, bit rate 9 and sample rate 0; a run of FF bytes fails on bit rate 15.
  const int version = (p[1] >> 3) & 3;
  const int layer = (p[1] >> 1) & 3;
  const int bitrate = p[2] >> 4;
  const int rate = (p[2] >> 2) & 3;
  return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}

std::shared_ptr<SoundBuffer> decodeOgg(const unsigned char* bytes, size_t size, const std::string& name) {
  // OggVorbisBuffer takes its size as an int, so anything larger is refused before the cast below
  // could change it.
  if (size > static_cast<size_t>(INT_MAX)) {
    engine::log("SOUND", "Ogg %s: %zu bytes is too large", name.c_str(), size);
    return nullptr;
  }
  {
    // Headers only, to refuse what is out of range before the whole decode allocates for it.
    OggDecoder probe;
    if (probe.open(bytes, static_cast<int64_t>(size)) != 0) {
      engine::log("SOUND", "Ogg %s: not a Vorbis stream Tremor can open", name.c_str());
      return nullptr;
    }
    const int64_t frames = probe.getTotalFrames();
    // The length limit follows the file's own rate: 1800 seconds at 44100 Hz allow 79,380,000
    // frames.
    if (probe.getChannels() > 2 || probe.getRate() < Resampler::MIN_RATE || probe.getRate() > Resampler::MAX_RATE ||
        frames > static_cast<int64_t>(probe.getRate()) * SoundFileDecoder::MAX_SECONDS) {
      engine::log("SOUND", "Ogg %s: %lld frames at %d Hz, %d channels is out of range", name.c_str(),
                  static_cast<long long>(frames), probe.getRate(), probe.getChannels());
      return nullptr;
    }
  }
  // The probe is destroyed with its scope, so this is a second, full pass over the same bytes from
  // the start.
  auto buffer = OggVorbisBuffer::create();
  if (buffer->initialize(bytes, static_cast<int>(size)) != 0) return nullptr;
  return buffer;
}

}  // namespace

SOUND_FILE_FORMAT SoundFileDecoder::detectFormat(const unsigned char* bytes, size_t size) {
  // Four bytes are enough for the Ogg, ID3 and frame header checks; the WAVE check reads up to
  // byte 12 and tests for that itself.
  if (!bytes || size < 4) return SOUND_FILE_UNKNOWN;
  if (std::memcmp(bytes, "OggS", 4) == 0) return SOUND_FILE_OGG;
  if (size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0) {
    return SOUND_FILE_WAVE;
  }
  // An MP3 may open with a tag or directly with its first frame, so either one is enough.
  if (std::memcmp(bytes, "ID3", 3) == 0 || isMpegFrameHeader(bytes)) return SOUND_FILE_MP3;
  return SOUND_FILE_UNKNOWN;
}

// The file's own samples, before any conversion; null (logged) when it does not decode.
std::shared_ptr<SoundBuffer> SoundFileDecoder::decodeAtFileRate(const unsigned char* bytes, size_t size,
                                                                const std::string& name) {
  std::shared_ptr<SoundBuffer> decoded;
  switch (detectFormat(bytes, size)) {
    case SOUND_FILE_OGG: decoded = decodeOgg(bytes, size, name); break;
    case SOUND_FILE_WAVE: decoded = WaveDecoder::decode(bytes, size, name, MAX_SECONDS); break;
    case SOUND_FILE_MP3: decoded = Mp3Decoder::decode(bytes, size, name, MAX_SECONDS); break;
    case SOUND_FILE_UNKNOWN:
      engine::log("SOUND", "%s: not an Ogg Vorbis, WAVE or MP3 file (%zu bytes)", name.c_str(), size);
      return nullptr;
  }
  // A decode that succeeds but holds no frames counts as a failure too, so both callers can rely
  // on at least one frame.
  if (!decoded || decoded->getSampleLength() <= 0) {
    if (decoded) engine::log("SOUND", "%s: no sound in the file", name.c_str());
    return nullptr;
  }
  const sound_info_t& info = *decoded->getInfo();
  // The mixer's own rate skips the range test because no rate change will follow; other rates must
  // be ones the resampler accepts. Testing here lets measureMs refuse them as well, although it
  // never converts.
  if (info.rate != MIX_FORMAT.rate && (info.rate < Resampler::MIN_RATE || info.rate > Resampler::MAX_RATE)) {
    engine::log("SOUND", "%s: %d Hz cannot be converted", name.c_str(), info.rate);
    return nullptr;
  }
  return decoded;
}

std::shared_ptr<SoundBuffer> SoundFileDecoder::decode(const unsigned char* bytes, size_t size,
                                                      const std::string& name) {
  std::shared_ptr<SoundBuffer> decoded = decodeAtFileRate(bytes, size, name);
  if (!decoded) return nullptr;
  const sound_info_t& info = *decoded->getInfo();
  // A file already in the mixer's format is returned with its samples untouched. A 48000 Hz mono
  // file does not match and still goes through the resampler to become stereo.
  if (info.rate == MIX_FORMAT.rate && info.channels == MIX_FORMAT.channels) return decoded;
  auto converted = Resampler::toStereo(*decoded, MIX_FORMAT.rate);
  if (!converted) engine::log("SOUND", "%s: cannot convert %d Hz, %d channels", name.c_str(), info.rate, info.channels);
  // A failed conversion is passed on as null, the same result as a failed decode.
  return converted;
}

int64_t SoundFileDecoder::measureMs(const unsigned char* bytes, size_t size, const std::string& name) {
  std::shared_ptr<SoundBuffer> decoded = decodeAtFileRate(bytes, size, name);
  if (!decoded) return -1;
  // Widened before the multiplication, because a 32-bit product would overflow beyond 2,147,483
  // frames, about 45 seconds at 48000 Hz. The division drops any part of a millisecond: 66,150
  // frames at 44100 Hz give 1500, and one frame gives 0, which is still a valid length and not the
  // -1 of a failure.
  return static_cast<int64_t>(decoded->getSampleLength()) * 1000 / decoded->getInfo()->rate;
}

}  // namespace sound
