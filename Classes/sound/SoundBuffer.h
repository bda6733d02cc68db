// SoundBuffer.h: an in-memory array of interleaved signed 16-bit samples and the
// mixing of it into output blocks (one buffer frame per output frame, no resampling).
#pragma once

#include <memory>

#include "sound/ISoundBuffer.h"

namespace sound {

class SoundBuffer : public ISoundBuffer {
 public:
  int writeBuffer(int16_t* out, int frameCount, int startFrame, const sound_info_t& outFormat,
                  float gain) override;
  const sound_info_t* getInfo() const override { return &_info; }
  int getSampleLength() const override { return _sampleLength; }
  void insertBuffer(int atFrame, int frameCount) override;
  // Root mean square of the first two channels over 32767; 0 when there is
  // nothing to measure. A mono buffer counts its single channel twice.
  double calcRms() const override;

  int sample2size(int frames) const;  // bytes
  int size2sample(int bytes) const;   // frames; 0 for an empty format

  const int16_t* getSamples() const { return _samples.get(); }

 protected:
  // Frees the samples and clears the length and format: the empty buffer.
  void reset();

  std::unique_ptr<int16_t[]> _samples;
  int _sampleLength = 0;  // frames
  sound_info_t _info{0, 0, 0};
};

}  // namespace sound
