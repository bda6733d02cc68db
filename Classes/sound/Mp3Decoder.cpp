// Mp3Decoder.cpp: libmpg123 over a memory reader: scan for the exact length, then decode
// into a buffer of that size.
#include "sound/Mp3Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/Log.h"
#include "sound/PcmBuffer.h"

namespace sound {

namespace {

// The memory "file" the decoder reads through.
struct memory_reader_t {
  const unsigned char* image;
  int64_t length;
  int64_t position;
};

mpg123_ssize_t readMemory(void* handle, void* destination, size_t bytes) {
  auto* reader = static_cast<memory_reader_t*>(handle);
  const auto left = static_cast<size_t>(reader->length - reader->position);
  const size_t n = std::min(bytes, left);
  std::memcpy(destination, reader->image + reader->position, n);
  reader->position += static_cast<int64_t>(n);
  return static_cast<mpg123_ssize_t>(n);
}

off_t seekMemory(void* handle, off_t offset, int whence) {
  auto* reader = static_cast<memory_reader_t*>(handle);
  int64_t target = offset;
  if (whence == SEEK_CUR) target += reader->position;
  if (whence == SEEK_END) target += reader->length;
  if (target < 0 || target > reader->length) return -1;
  reader->position = target;
  return static_cast<off_t>(target);
}

// Owns the handle; mpg123_delete also closes the stream.
struct HandleCloser {
  void operator()(mpg123_handle* handle) const { mpg123_delete(handle); }
};
using Handle = std::unique_ptr<mpg123_handle, HandleCloser>;

// A handle that reads reader and gives signed 16-bit samples at any rate the
// library knows, mono or stereo as the stream is; null when the library refuses.
Handle openHandle(memory_reader_t* reader) {
  int error = MPG123_OK;
  Handle handle(mpg123_new(nullptr, &error));
  if (!handle) return nullptr;
  mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);  // damage is reported by our log line
  mpg123_format_none(handle.get());
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i) {
    mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  if (mpg123_replace_reader_handle(handle.get(), readMemory, seekMemory, nullptr) != MPG123_OK ||
      mpg123_open_handle(handle.get(), reader) != MPG123_OK) {
    return nullptr;
  }
  return handle;
}

}  // namespace

std::shared_ptr<SoundBuffer> Mp3Decoder::decode(const unsigned char* image, size_t size, const std::string& name,
                                                int maxSeconds) {
  if (!image || size == 0 || size > static_cast<size_t>(INT64_MAX)) return nullptr;
  memory_reader_t reader{image, static_cast<int64_t>(size), 0};
  Handle handle = openHandle(&reader);
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  // The scan reads every frame header (no decoding) for the exact, gapless length.
  if (!handle || mpg123_scan(handle.get()) != MPG123_OK ||
      mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK) {
    engine::log("SOUND", "MP3 %s: no MPEG audio frame found", name.c_str());
    return nullptr;
  }
  const int64_t length = mpg123_length(handle.get());
  if (channels < 1 || channels > 2 || rate <= 0 || length <= 0 || length > static_cast<int64_t>(rate) * maxSeconds) {
    engine::log("SOUND", "MP3 %s: %lld frames at %ld Hz, %d channels is out of range", name.c_str(),
                static_cast<long long>(length), rate, channels);
    return nullptr;
  }
  std::unique_ptr<int16_t[]> samples = PcmBuffer::allocate(length, channels);
  if (!samples) return nullptr;
  const size_t totalBytes = static_cast<size_t>(length) * static_cast<size_t>(channels) * sizeof(int16_t);
  auto* bytes = reinterpret_cast<unsigned char*>(samples.get());
  size_t decoded = 0;
  while (decoded < totalBytes) {
    size_t got = 0;
    const int result = mpg123_read(handle.get(), bytes + decoded, totalBytes - decoded, &got);
    decoded += got;
    if (result == MPG123_NEW_FORMAT) {
      long newRate = 0;
      int newChannels = 0;
      mpg123_getformat(handle.get(), &newRate, &newChannels, &encoding);
      if (newRate != rate || newChannels != channels) break;  // not one stream we can hold in one buffer
    } else if (result != MPG123_OK) {
      if (result != MPG123_DONE) {
        engine::log("SOUND", "MP3 %s: %s", name.c_str(), mpg123_strerror(handle.get()));
      }
      break;
    }
  }
  const int64_t frames = static_cast<int64_t>(decoded / (static_cast<size_t>(channels) * sizeof(int16_t)));
  if (frames == 0) {
    engine::log("SOUND", "MP3 %s: no frame decodes", name.c_str());
    return nullptr;
  }
  const sound_info_t info{static_cast<int32_t>(rate), 16, channels};
  return PcmBuffer::create(std::move(samples), static_cast<int>(frames), info);
}

}  // namespace sound
