// Sound.cpp: engine start, stop, pause and the per-block mixing entry.
#include "sound/Sound.h"

#include <cstring>

#include "base/Log.h"
#include "sound/SoundCommandManager.h"
#include "sound/SoundDeviceSDL.h"
#include "sound/SoundDeviceSilent.h"
#include "sound/SoundDeviceVirtual.h"
#include "sound/SoundNodePool.h"

namespace sound {

namespace {
Sound* gInstance = nullptr;
}

Sound* Sound::getInstance() {
  if (!gInstance) gInstance = new Sound();
  return gInstance;
}

void Sound::releaseInstance() {
  delete gInstance;
  gInstance = nullptr;
}

Sound::Sound() : _root(std::make_shared<SoundMixer>()) {}

Sound::~Sound() {
  finalize();
  _root.reset();
}

int Sound::initialize(const sound_info_t* format, E_SOUND_DEVICE device) {
  finalize();
  if (format) _format = *format;
  // The audio thread must never be the one that creates these.
  SoundCommandManager::getInstance();
  SoundNodePool::getInstance();
  _device = makeDevice(device);
  int result = _device->initialize(&_format);
  _outputUnavailable = result != 0;
  if (_outputUnavailable) {
    // The device logged why (in the log file). The game is timed by the mixed blocks, so something
    // must still render them in real time or no play ever moves.
    engine::log("SOUND", "sound output unavailable: the game runs silently");
    _device = makeDevice(E_SOUND_DEVICE_SILENT);
    if (_device->initialize(&_format) != 0) {
      // Not even a thread: the virtual device keeps Sound usable (commands queue,
      // sources keep their state) though nothing renders it.
      _device = makeDevice(E_SOUND_DEVICE_VIRTUAL);
      _device->initialize(&_format);
    }
  }
  return result;
}

std::unique_ptr<SoundDevice> Sound::makeDevice(E_SOUND_DEVICE kind) {
  switch (kind) {
    case E_SOUND_DEVICE_VIRTUAL: return std::make_unique<SoundDeviceVirtual>(this);
    case E_SOUND_DEVICE_SILENT: return std::make_unique<SoundDeviceSilent>(this);
    case E_SOUND_DEVICE_SDL: break;
  }
  return std::make_unique<SoundDeviceSDL>(this);
}

void Sound::finalize() {
  _outputUnavailable = false;
  if (!_device) return;
  _device->finalize();
  _device.reset();
}

void Sound::pause() {
  if (_device) _device->onPause();
}

void Sound::resume() {
  if (_device) _device->onResume();
}

SoundDeviceVirtual* Sound::getVirtualDevice() const { return dynamic_cast<SoundDeviceVirtual*>(_device.get()); }

void Sound::onMix(void* block, int byteLength, int divisorA, int divisorB) {
  std::memset(block, 0, static_cast<size_t>(byteLength));
  ++_blockSerial;
  SoundCommandManager::getInstance()->execute();
  if (divisorA > 0 && divisorB > 0) {
    // The block is always 16-bit stereo whatever the record says; only the rate is taken from it.
    const sound_info_t mixFormat{_format.rate, 16, SoundDevice::BLOCK_CHANNELS};
    _root->writeBuffer(static_cast<int16_t*>(block), byteLength / divisorA / divisorB, mixFormat);
  }
  _root->updateStatus();
  SoundNodePool::getInstance()->checkGarbageCollection();
}

}  // namespace sound
