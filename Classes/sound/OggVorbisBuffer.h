// OggVorbisBuffer.h: a sample buffer holding an Ogg Vorbis image decoded completely
// when it is initialised (on the creating thread, helped by up to three more for a
// long stream; a whole BGM takes a while).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "sound/SoundBuffer.h"

namespace sound {

class OggDecoder;

class OggVorbisBuffer : public SoundBuffer {
 public:
  // Decodes the whole image (not kept). 0, or the decoder's error code with the
  // empty buffer. Frames the stream does not deliver stay silent.
  virtual int initialize(const unsigned char* image, int size);
  // Called on the creating thread during initialize with the decoded fraction, rising to 1.
  virtual void setProgressListener(std::function<void(float)> listener);

  static std::shared_ptr<OggVorbisBuffer> create();  // empty: set a listener, then initialize
  static std::shared_ptr<OggVorbisBuffer> create(const unsigned char* image, int size);

 private:
  int64_t decodeInOnePass(OggDecoder& decoder, char* bytes, int64_t totalBytes);
  int64_t decodeInSegments(const unsigned char* image, int size, char* bytes, int64_t frames, int channels);
  void reportProgress(float fraction);  // only rising values reach the listener

  std::function<void(float)> _progressListener;
  float _reportedProgress = -1.0f;
};

}  // namespace sound
