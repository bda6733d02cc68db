// OggVorbisBuffer.h: a sample buffer holding an Ogg Vorbis image decoded completely
// when it is initialised (on the creating thread; a whole BGM takes a while).
#pragma once

#include <functional>
#include <memory>

#include "sound/SoundBuffer.h"

namespace sound {

class OggVorbisBuffer : public SoundBuffer {
 public:
  // Decodes the whole image (not kept). 0, or the decoder's error code with the
  // empty buffer. Frames the stream does not deliver stay silent.
  virtual int initialize(const unsigned char* image, int size);
  // Called during initialize with the decoded fraction, 0..1.
  virtual void setProgressListener(std::function<void(float)> listener);

  static std::shared_ptr<OggVorbisBuffer> create();  // empty: set a listener, then initialize
  static std::shared_ptr<OggVorbisBuffer> create(const unsigned char* image, int size);

 private:
  std::function<void(float)> _progressListener;
};

}  // namespace sound
