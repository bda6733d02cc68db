// ISoundBuffer.h: PCM data of one sound that adds a stretch of itself into an output block.
#pragma once

#include <cstdint>

#include "sound/SoundTypes.h"

namespace sound {

class ISoundBuffer {
 public:
  // Audio thread: adds up to frameCount frames from startFrame into out, scaled
  // by gain and saturated; returns the frames consumed (0 past the end).
  virtual int writeBuffer(int16_t* out, int frameCount, int startFrame, const sound_info_t& outFormat,
                          float gain) = 0;
  virtual const sound_info_t* getInfo() const = 0;  // fixed after initialize and insertBuffer
  virtual int getSampleLength() const = 0;          // frames
  // Inserts frameCount frames of silence at atFrame. Before the buffer goes to a source.
  virtual void insertBuffer(int atFrame, int frameCount) = 0;
  virtual double calcRms() const = 0;
  virtual ~ISoundBuffer() = default;
};

}  // namespace sound
