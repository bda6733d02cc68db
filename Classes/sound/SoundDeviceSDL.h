// SoundDeviceSDL.h: output through an SDL2 audio device (16-bit stereo at the
// recorded rate). SDL's callback thread is the audio thread; it pulls whole
// 1536-byte blocks through the callback and hands them out in whatever sizes
// SDL asks, so the 384-frame block stays the time quantum.
//
// Each block is stamped for the play clock: the callback's time, and ahead of the block
// SDL's own buffer (the frames of the last callback, still with the driver: SDL 2 reports
// no further latency through the callback API) plus what this callback handed out first.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>

#include "sound/SoundDevice.h"

namespace sound {

class SoundDeviceSDL : public SoundDevice {
 public:
  explicit SoundDeviceSDL(ISoundCallback* callback);
  ~SoundDeviceSDL() override;

  // Opens the default output with no changes allowed (a changed buffer size
  // under some drivers overflows the callback's buffer). 0, or -1 with one log line.
  int initialize(const sound_info_t* format) override;
  void finalize() override;
  void onPause() override;
  void onResume() override;

  // Audio thread (SDL's callback at callbackNs on SoundClock): hands out len bytes,
  // rendering whole blocks as they run out. Public so a test can ask for sizes SDL rarely
  // does and give its own times.
  void fill(Uint8* stream, int len, int64_t callbackNs);
  int getBufferFrames() const { return _bufferFrames; }  // SDL's buffer, frames

 private:
  static void audioCallback(void* userdata, Uint8* stream, int len);  // audio thread

  SDL_AudioDeviceID _device = 0;
  bool _subsystemStarted = false;
  // The block being handed out; starts as the silence that plays first.
  std::array<int16_t, BLOCK_BYTES / 2> _block{};
  int _blockOffset = 0;  // bytes of _block already handed to SDL
  int _bufferFrames = BLOCK_FRAMES;  // what SDL opened with
};

}  // namespace sound
