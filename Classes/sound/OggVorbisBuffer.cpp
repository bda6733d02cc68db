// OggVorbisBuffer.cpp: full decode of an Ogg Vorbis image into memory; a long plain
// stream is decoded in segments on several threads, each seam checked against the
// segment before it, and decoded again in one pass when any check fails.
#include "sound/OggVorbisBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "sound/OggDecoder.h"

namespace sound {

namespace {

constexpr int64_t kMinParallelFrames = 20 * 48000;  // shorter sounds decode in one pass
constexpr int64_t kMinSegmentFrames = 10 * 48000;
constexpr unsigned kMaxThreads = 4;
constexpr int64_t kSeamFrames = 8192;  // decoded twice at each seam and compared

// Decodes exactly frames frames into dst, counting the bytes into decoded and calling
// tick (when set) after each read; false on a short stream or any decoder error.
bool decodeFrames(OggDecoder& decoder, char* dst, int64_t frames, std::atomic<int64_t>& decoded,
                  const std::function<void()>& tick) {
  const int64_t frameBytes = int64_t{2} * decoder.getChannels();
  int64_t done = 0;
  while (done < frames * frameBytes) {
    const int64_t got = decoder.decode(dst + done, frames * frameBytes - done);
    if (got <= 0) return false;
    done += got;
    decoded += got;
    if (tick) tick();
  }
  return decoder.getErrorCount() == 0;
}

struct Segment {
  int64_t begin = 0;  // first frame this segment writes into the buffer
  int64_t end = 0;
  std::vector<char> seam;  // the frames just before begin, decoded by this segment's own decoder
  bool ok = false;
};

void decodeSegmentOnce(const unsigned char* image, int size, char* bytes, Segment& segment,
                       std::atomic<int64_t>& decoded, const std::function<void()>& tick) {
  OggDecoder decoder;
  if (decoder.open(image, size) != 0) return;
  const int64_t frameBytes = int64_t{2} * decoder.getChannels();
  const int64_t from = std::max<int64_t>(segment.begin - kSeamFrames, 0);
  if (from > 0 && !decoder.seekTo(from)) return;
  segment.seam.resize(static_cast<size_t>((segment.begin - from) * frameBytes));
  std::atomic<int64_t> uncounted{0};
  segment.ok = decodeFrames(decoder, segment.seam.data(), segment.begin - from, uncounted, {}) &&
               decodeFrames(decoder, bytes + segment.begin * frameBytes, segment.end - segment.begin, decoded, tick);
}

// On a worker thread too: nothing may escape it (an allocation failing leaves the segment unchecked).
void decodeSegment(const unsigned char* image, int size, char* bytes, Segment& segment,
                   std::atomic<int64_t>& decoded, const std::function<void()>& tick) {
  try {
    decodeSegmentOnce(image, size, bytes, segment, decoded, tick);
  } catch (...) {
    segment.ok = false;
  }
}

}  // namespace

int OggVorbisBuffer::initialize(const unsigned char* image, int size) {
  reset();
  _reportedProgress = -1.0f;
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
  int64_t decoded = decoder.isPlainStream() ? decodeInSegments(image, size, bytes, frames, channels) : -1;
  if (decoded < 0) decoded = decodeInOnePass(decoder, bytes, totalBytes);
  std::memset(bytes + decoded, 0, static_cast<size_t>(totalBytes - decoded));  // undelivered frames are silent
  _samples = std::move(samples);
  _sampleLength = static_cast<int>(frames);
  _info = {decoder.getRate(), 16, channels};
  return 0;
}

int64_t OggVorbisBuffer::decodeInOnePass(OggDecoder& decoder, char* bytes, int64_t totalBytes) {
  int64_t decoded = 0;
  while (decoded < totalBytes) {
    int64_t got = decoder.decode(bytes + decoded, totalBytes - decoded);
    if (got <= 0) break;
    decoded += got;
    reportProgress(static_cast<float>(decoded) / static_cast<float>(totalBytes));
  }
  return decoded;
}

// The bytes decoded (all of them), or -1 when the stream is too short to split or a
// segment or seam did not come out exactly as a decode from the start gives it.
int64_t OggVorbisBuffer::decodeInSegments(const unsigned char* image, int size, char* bytes, int64_t frames,
                                          int channels) {
  const int64_t cores = std::max(1u, std::thread::hardware_concurrency());
  const int64_t count = std::min<int64_t>({cores, int64_t{kMaxThreads}, frames / kMinSegmentFrames});
  if (frames < kMinParallelFrames || count < 2) return -1;
  const int64_t frameBytes = int64_t{2} * channels;
  const int64_t totalBytes = frames * frameBytes;
  std::vector<Segment> segments(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    segments[static_cast<size_t>(i)].begin = frames * i / count;
    segments[static_cast<size_t>(i)].end = frames * (i + 1) / count;
  }
  std::atomic<int64_t> decoded{0};
  const std::function<void()> tick = [&] {
    reportProgress(static_cast<float>(decoded.load()) / static_cast<float>(totalBytes));
  };
  std::vector<std::thread> workers;
  workers.reserve(segments.size());  // nothing may throw once a worker runs
  size_t started = 1;
  try {
    for (; started < segments.size(); ++started) {
      workers.emplace_back(decodeSegment, image, size, bytes, std::ref(segments[started]), std::ref(decoded),
                           std::function<void()>());
    }
  } catch (const std::system_error&) {
    // No more threads: the segments left are decoded on this one.
  }
  decodeSegment(image, size, bytes, segments[0], decoded, tick);
  for (size_t i = started; i < segments.size(); ++i) decodeSegment(image, size, bytes, segments[i], decoded, tick);
  for (std::thread& worker : workers) worker.join();
  for (size_t i = 0; i < segments.size(); ++i) {
    const Segment& segment = segments[i];
    const char* before = bytes + segment.begin * frameBytes - static_cast<int64_t>(segment.seam.size());
    if (!segment.ok || (i > 0 && std::memcmp(segment.seam.data(), before, segment.seam.size()) != 0)) {
      engine::log("SOUND", "Ogg: segment %zu did not match its neighbour; decoding in one pass", i);
      return -1;
    }
  }
  reportProgress(1.0f);
  return totalBytes;
}

void OggVorbisBuffer::reportProgress(float fraction) {
  if (_progressListener && fraction > _reportedProgress) {
    _reportedProgress = fraction;
    _progressListener(fraction);
  }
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
