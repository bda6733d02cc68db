// OggVorbisBuffer.cpp: full decode of an Ogg Vorbis image into memory.
#include "sound/OggVorbisBuffer.h"

#include <cstring>
#include <new>
#include <utility>

#include "base/Log.h"
#include "sound/OggDecoder.h"

namespace sound {

int OggVorbisBuffer::initialize(const unsigned char* image, int size) {
  reset();
  OggDecoder decoder;
  int result = decoder.open(image, size);
  if (result != 0) return result;
  const int64_t frames = decoder.getTotalFrames();
  const int channels = decoder.getChannels();
  const int64_t totalBytes = frames * channels * 2;
  std::unique_ptr<int16_t[]> samples(new (std::nothrow) int16_t[std::max<int64_t>(frames * channels, 1)]);
  if (!samples) {
    engine::log("SOUND", "Ogg: cannot allocate %lld frames", static_cast<long long>(frames));
    return OV_EFAULT;
  }
  char* bytes = reinterpret_cast<char*>(samples.get());
  int64_t decoded = 0;
  while (decoded < totalBytes) {
    int64_t got = decoder.decode(bytes + decoded, totalBytes - decoded);
    if (got <= 0) break;
    decoded += got;
    if (_progressListener) _progressListener(static_cast<float>(decoded) / static_cast<float>(totalBytes));
  }
  std::memset(bytes + decoded, 0, static_cast<size_t>(totalBytes - decoded));  // undelivered frames are silent
  _samples = std::move(samples);
  _sampleLength = static_cast<int>(frames);
  _info = {decoder.getRate(), 16, channels};
  return 0;
}

void OggVorbisBuffer::setProgressListener(std::function<void(float)> listener) {
  _progressListener = std::move(listener);
}

std::shared_ptr<OggVorbisBuffer> OggVorbisBuffer::create() { return std::make_shared<OggVorbisBuffer>(); }

std::shared_ptr<OggVorbisBuffer> OggVorbisBuffer::create(const unsigned char* image, int size) {
  auto buffer = create();
  buffer->initialize(image, size);
  return buffer;
}

}  // namespace sound
