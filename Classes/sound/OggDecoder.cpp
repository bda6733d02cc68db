// OggDecoder.cpp: Tremor over a memory image, bounded in memory and time.
#include "sound/OggDecoder.h"

#include <algorithm>
#include <cstring>

#include "base/Log.h"

namespace sound {

namespace {
// Digital silence at the lowest quality packs about 580 frames in a byte at
// 96 kHz; a length beyond this many frames per byte is a damaged header.
constexpr int64_t kMaxFramesPerImageByte = 2048;
// Only errors with no delivered samples between them add up to this limit.
constexpr int kMaxErrorRun = 32;        // decoder errors in a row before we give up
constexpr int kMaxReadBytes = 4096;     // per ov_read call
constexpr int64_t kMaxSamples = INT32_MAX;  // frames x channels must index an int array
}  // namespace

OggDecoder::OggDecoder() = default;

OggDecoder::~OggDecoder() { close(); }

int OggDecoder::open(const unsigned char* image, int64_t size) {
  // An open decoder can be reused: its old stream is released before the fields below change.
  close();
  _image = image;
  _length = std::max<int64_t>(size, 0);
  _position = 0;
  _ended = false;
  _errorRun = 0;
  _errorCount = 0;
  ov_callbacks callbacks{&readCallback, &seekCallback, &closeCallback, &tellCallback};
  // The callbacks already run during this call, so the image, length and position must be set
  // before it.
  int result = ov_open_callbacks(this, &_file, nullptr, 0, callbacks);
  if (result != 0) {
    ov_clear(&_file);
    engine::log("SOUND", "Ogg: decoder refused %lld bytes (%d)", static_cast<long long>(size), result);
    return result;
  }
  // Set before the checks below, so that close() releases the stream if they refuse it.
  _open = true;
  const vorbis_info* info = ov_info(&_file, -1);
  _totalFrames = ov_pcm_total(&_file, -1);
  if (info) _info = *info;
  // A 1000-byte image may claim at most 2,048,000 frames. Requiring a positive channel count also
  // keeps decode() from dividing by zero.
  bool sane = info && _info.channels > 0 && _info.rate > 0 && _totalFrames >= 0 &&
              _totalFrames <= _length * kMaxFramesPerImageByte && _totalFrames * _info.channels <= kMaxSamples;
  if (!sane) {
    engine::log("SOUND", "Ogg: refused a stream of %lld frames in %lld bytes", static_cast<long long>(_totalFrames),
                static_cast<long long>(size));
    close();
    return OV_ENOTVORBIS;
  }
  return 0;
}

// May be called repeatedly; afterwards the getters for channels, rate and length give 0.
void OggDecoder::close() {
  if (_open) ov_clear(&_file);
  _open = false;
  _ended = true;
  _info = vorbis_info{};
  _totalFrames = 0;
}

int64_t OggDecoder::decode(char* dst, int64_t maxBytes) {
  if (!_open || _ended) return 0;
  const int64_t frameBytes = int64_t{2} * _info.channels;
  // Rounds down to whole frames: with six channels a frame is 12 bytes, so 4096 becomes 4092. Room
  // for less than one frame gives 0 without ending the stream.
  int request = static_cast<int>(std::min<int64_t>(maxBytes, kMaxReadBytes) / frameBytes * frameBytes);
  if (request <= 0) return 0;
  while (true) {
    int link = 0;
    long got = ov_read(&_file, dst, request, &link);
    if (got > 0) {
      const vorbis_info* info = ov_info(&_file, link);
      if (!info || info->channels != _info.channels || info->rate != _info.rate) {
        // ov_read has already written these samples into dst, so they are wiped before the end is
        // reported.
        std::memset(dst, 0, static_cast<size_t>(got));  // another format: not ours to mix
        _ended = true;
        return 0;
      }
      _errorRun = 0;
      return got;
    }
    // Unlike _errorRun, this count is not reset by a good read, so decodeFrames() in
    // OggVorbisBuffer.cpp can reject a segment even when decoding recovered.
    if (got < 0) ++_errorCount;
    // A 0 from ov_read is the end of the stream and stops at once. A negative result is retried,
    // until the 32nd in a row ends the stream.
    if (got == 0 || ++_errorRun >= kMaxErrorRun) {
      _ended = true;
      return 0;
    }
  }
}

bool OggDecoder::isPlainStream() {
  return _open && ov_seekable(&_file) && ov_streams(&_file) == 1 && _file.pcmlengths && _file.pcmlengths[0] == 0;
}

bool OggDecoder::seekTo(int64_t frame) {
  // Once decode() has reported the end, seeking is refused too; only open() makes the decoder
  // usable again.
  if (!_open || _ended || frame < 0 || frame > _totalFrames) return false;
  // The position is read back because a caller that splits the stream needs this exact frame.
  return ov_pcm_seek(&_file, frame) == 0 && ov_pcm_tell(&_file) == frame;
}

size_t OggDecoder::readCallback(void* ptr, size_t size, size_t count, void* source) {
  auto* self = static_cast<OggDecoder*>(source);
  // seekCallback stores positions unchecked, so this test is what keeps the copy inside the image;
  // outside it, the read looks like the end of a file.
  if (self->_position < 0 || self->_position >= self->_length || size == 0) return 0;
  uint64_t wanted = static_cast<uint64_t>(size) * count;
  if (count != 0 && wanted / count != size) wanted = UINT64_MAX;  // overflow: ask for all that is left
  uint64_t left = static_cast<uint64_t>(self->_length - self->_position);
  size_t n = static_cast<size_t>(std::min(wanted, left));
  std::memcpy(ptr, self->_image + self->_position, n);
  self->_position += static_cast<int64_t>(n);
  return n;
}

// Returning 0 also tells the library that the source can seek, which isPlainStream() depends on.
// With a length of 1000, SEEK_END and -200 give position 800.
int OggDecoder::seekCallback(void* source, ogg_int64_t offset, int whence) {
  auto* self = static_cast<OggDecoder*>(source);
  switch (whence) {
    case SEEK_SET: self->_position = offset; break;
    case SEEK_CUR: self->_position += offset; break;
    case SEEK_END: self->_position = self->_length + offset; break;
    default: break;
  }
  return 0;
}

// The image belongs to the caller, so there is nothing to release.
int OggDecoder::closeCallback(void*) { return 0; }

long OggDecoder::tellCallback(void* source) { return static_cast<long>(static_cast<OggDecoder*>(source)->_position); }

}  // namespace sound
