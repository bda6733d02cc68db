// OggVorbisStreamBuffer.cpp: on-demand decoding ahead of the read position.
#include "sound/OggVorbisStreamBuffer.h"

#include <algorithm>
#include <new>

#include "base/Log.h"

namespace sound {

// Also used to load again: everything from the last image is dropped first, and the decoder is
// closed before _image is overwritten because it reads from that copy. The length and format are
// set only once the decoder is open and the sample array exists, so either failure leaves the
// empty buffer.
int OggVorbisStreamBuffer::initialize(const unsigned char* image, int size) {
  reset();
  _decoder.close();
  _decodedBytes = 0;
  _targetFrame = 0;
  _totalFrames = 0;
  // A negative size is taken as 0, which keeps the pointer range valid.
  _image.assign(image, image + std::max(size, 0));
  int result = _decoder.open(_image.data(), static_cast<int64_t>(_image.size()));
  if (result != 0) {
    _image.clear();
    return result;
  }
  const int64_t frames = _decoder.getTotalFrames();
  const int channels = _decoder.getChannels();
  // Zeroed: frames read before they are decoded play as silence.
  _samples.reset(new (std::nothrow) int16_t[std::max<int64_t>(frames * channels, 1)]());
  if (!_samples) {
    engine::log("SOUND", "Ogg stream: cannot allocate %lld frames", static_cast<long long>(frames));
    _decoder.close();
    _image.clear();
    return OV_EFAULT;
  }
  _sampleLength = static_cast<int>(frames);
  _totalFrames = frames;
  _info = {_decoder.getRate(), 16, channels};
  return 0;
}

int OggVorbisStreamBuffer::writeBuffer(int16_t* out, int frameCount, int startFrame, const sound_info_t& outFormat,
                                       float gain) {
  const int64_t frameBytes = int64_t{2} * _info.channels;
  const int64_t totalBytes = _totalFrames * frameBytes;
  if (_decodedBytes < totalBytes) {
    // Example: a stereo block of 480 frames from frame 1000 needs (1000 + 480) * 4 = 5920 bytes
    // decoded. Inserted silence is not subtracted, so decoding then runs ahead by that much.
    const int64_t wanted = std::min<int64_t>((static_cast<int64_t>(startFrame) + frameCount) * frameBytes, totalBytes);
    // Worked out on each call, since insertBuffer replaces the array and moves the target.
    char* target = reinterpret_cast<char*>(_samples.get() + _targetFrame * _info.channels);
    while (_decodedBytes < wanted) {
      // The limit is the room left for the whole stream, not for this block, so one call may pass
      // wanted.
      int64_t got = _decoder.decode(target + _decodedBytes, totalBytes - _decodedBytes);
      if (got <= 0) break;
      _decodedBytes += got;
    }
  }
  return SoundBuffer::writeBuffer(out, frameCount, startFrame, outFormat, gain);
}

void OggVorbisStreamBuffer::insertBuffer(int atFrame, int frameCount) {
  int before = _sampleLength;
  SoundBuffer::insertBuffer(atFrame, frameCount);
  // The base method returns without a result when it refuses an insertion; an unchanged length is
  // the only sign, and the target must then stay put.
  if (_sampleLength != before) _targetFrame += frameCount;
}

std::shared_ptr<OggVorbisStreamBuffer> OggVorbisStreamBuffer::create(const unsigned char* image, int size) {
  auto buffer = std::make_shared<OggVorbisStreamBuffer>();
  buffer->initialize(image, size);
  return buffer;
}

}  // namespace sound
