// SoundDevice.h: an output device that asks its callback for 1536-byte blocks
// (384 frames of 16-bit stereo, 8 ms at 48 kHz: the time quantum of all sound).
#pragma once

#include "sound/ISoundCallback.h"
#include "sound/SoundTypes.h"

namespace sound {

// Which device the application gives Sound.
enum E_SOUND_DEVICE {
  E_SOUND_DEVICE_SDL = 0,      // the SDL audio callback pulls blocks in real time
  E_SOUND_DEVICE_VIRTUAL = 1,  // no output; the owner renders blocks on demand
  E_SOUND_DEVICE_SILENT = 2,   // no output; its own thread renders blocks in real time
};

class SoundDevice {
 public:
  static constexpr int BLOCK_BYTES = 1536;
  static constexpr int BLOCK_FRAMES = 384;
  static constexpr int BLOCK_CHANNELS = 2;

  explicit SoundDevice(ISoundCallback* callback) : _callback(callback) {}
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;
  virtual ~SoundDevice() {}

  // Starts output at format->rate (channels and sample width are fixed). 0 on success.
  virtual int initialize(const sound_info_t* format) = 0;
  virtual void finalize() = 0;
  virtual void onPause() = 0;   // no block is rendered until onResume
  virtual void onResume() = 0;

 protected:
  ISoundCallback* _callback;
};

}  // namespace sound
