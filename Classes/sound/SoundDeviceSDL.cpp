// SoundDeviceSDL.cpp: the SDL2 audio device and its block FIFO.
#include "sound/SoundDeviceSDL.h"

#include <algorithm>
#include <cstring>

#include "base/Log.h"
#include "sound/AlsaMessages.h"

namespace sound {

// Feeds SDL's requests from fixed-size blocks that the sound callback renders. initialize opens
// the device and unpauses it; from then on SDL's thread enters through audioCallback, and fill
// renders a new block whenever the current one is used up. _block and _blockOffset carry the
// unsent rest from one request to the next, so they are reset before the device opens and belong
// to the callback thread while it runs.
SoundDeviceSDL::SoundDeviceSDL(ISoundCallback* callback) : SoundDevice(callback) {}

SoundDeviceSDL::~SoundDeviceSDL() { finalize(); }

int SoundDeviceSDL::initialize(const sound_info_t* format) {
  finalize();
  AlsaMessages::routeToLog();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::trace("SOUND", "no audio output (SDL: %s); sound stays silent", SDL_GetError());
    return -1;
  }
  _subsystemStarted = true;
  SDL_AudioSpec want{};
  want.freq = format && format->rate > 0 ? format->rate : 48000;
  want.format = AUDIO_S16SYS;
  want.channels = BLOCK_CHANNELS;
  want.samples = BLOCK_FRAMES;
  want.callback = &SoundDeviceSDL::audioCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  _block.fill(0);
  _blockOffset = 0;
  _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (_device == 0) {
    engine::trace("SOUND", "no audio output (SDL: %s); sound stays silent", SDL_GetError());
    finalize();
    return -1;
  }
  // SDL opens a device paused; callbacks start only after this call.
  SDL_PauseAudioDevice(_device, 0);
  return 0;
}

void SoundDeviceSDL::finalize() {
  if (_device != 0) {
    // Must come before the subsystem quits and before this object goes away, since the callback
    // uses its members.
    SDL_CloseAudioDevice(_device);  // waits for a running callback
    _device = 0;
  }
  if (_subsystemStarted) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _subsystemStarted = false;
  }
}

void SoundDeviceSDL::onPause() {
  if (_device != 0) SDL_PauseAudioDevice(_device, 1);
}

void SoundDeviceSDL::onResume() {
  if (_device != 0) SDL_PauseAudioDevice(_device, 0);
}

void SoundDeviceSDL::audioCallback(void* userdata, Uint8* stream, int len) {
  static_cast<SoundDeviceSDL*>(userdata)->fill(stream, len);
}

void SoundDeviceSDL::fill(Uint8* stream, int len) {
  auto* blockBytes = reinterpret_cast<Uint8*>(_block.data());
  while (len > 0) {
    if (_blockOffset == BLOCK_BYTES) {
      _callback->onMix(_block.data(), BLOCK_BYTES, 2, 2);
      _blockOffset = 0;
    }
    // If 1000 bytes are asked for twice from a fresh block, the first request copies 1000; the
    // second copies the remaining 536, renders, then copies 464.
    int n = std::min(len, BLOCK_BYTES - _blockOffset);
    std::memcpy(stream, blockBytes + _blockOffset, static_cast<size_t>(n));
    _blockOffset += n;
    stream += n;
    len -= n;
  }
}

}  // namespace sound
