// OggVorbisStreamBuffer.h: a sample buffer over an Ogg Vorbis image that is
// decoded on the audio thread, just ahead of what is being mixed.
// Decoded data stays in memory; the decoder never seeks, so a jump back replays
// decoded data and a jump forward decodes up to the new position in one block.
#pragma once

#include <memory>
#include <vector>

#include "sound/OggDecoder.h"
#include "sound/SoundBuffer.h"

namespace sound {

class OggVorbisStreamBuffer : public SoundBuffer {
 public:
  // Copies the image and opens the decoder; decodes nothing. 0, or the
  // decoder's error code with the empty buffer.
  virtual int initialize(const unsigned char* image, int size);

  // Audio thread: decodes as far as the block needs, then mixes.
  int writeBuffer(int16_t* out, int frameCount, int startFrame, const sound_info_t& outFormat,
                  float gain) override;
  // Moves the decode target with the inserted silence. Before playback only.
  void insertBuffer(int atFrame, int frameCount) override;

  int64_t getDecodedBytes() const { return _decodedBytes; }  // audio thread, or tests between blocks

  static std::shared_ptr<OggVorbisStreamBuffer> create(const unsigned char* image, int size);

 private:
  std::vector<unsigned char> _image;  // the decoder reads this copy
  OggDecoder _decoder;
  int64_t _targetFrame = 0;   // buffer frame that decoded byte 0 goes to
  int64_t _decodedBytes = 0;
  int64_t _totalFrames = 0;   // frames the stream promises
};

}  // namespace sound
