// SoundDeviceSDL.h: output through an SDL2 audio device (16-bit stereo at the
// recorded rate). SDL's callback thread is the audio thread; it pulls whole
// 1536-byte blocks through the callback and hands them out in whatever sizes
// SDL asks, so the 384-frame block stays the time quantum.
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

  // Audio thread (SDL's callback): hands out len bytes, rendering whole blocks
  // as they run out. Public so a test can ask for sizes SDL rarely does.
  void fill(Uint8* stream, int len);

 private:
  static void audioCallback(void* userdata, Uint8* stream, int len);  // audio thread

  SDL_AudioDeviceID _device = 0;
  bool _subsystemStarted = false;
  // The block being handed out; starts as the silence that plays first.
  std::array<int16_t, BLOCK_BYTES / 2> _block{};
  int _blockOffset = 0;  // bytes of _block already handed to SDL
};

}  // namespace sound
