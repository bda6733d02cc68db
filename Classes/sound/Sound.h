// Sound.h: the sound engine singleton and its mixing entry.
//
// Each block the device asks for runs, on the audio thread, in this order:
//   1. clear the block        2. run the queued commands
//   3. mix the root's children 4. update play states (one stopped child leaves)
//   5. sweep the node pool
//
//   Sound
//    +-- device (SoundDeviceSDL, SoundDeviceSilent or SoundDeviceVirtual)
//    +-- _root (SoundMixer) -- sources
//
// Shutdown order (sources point at the root): finalize, SoundManager::releaseInstance,
// SoundNodePool::releaseInstance, Sound::releaseInstance, SoundCommandManager::releaseInstance.
#pragma once

#include <cstdint>
#include <memory>

#include "sound/ISoundCallback.h"
#include "sound/SoundDevice.h"
#include "sound/SoundMixer.h"
#include "sound/SoundTypes.h"

namespace sound {

class SoundDeviceVirtual;

class Sound : public ISoundCallback {
 public:
  // Main thread, at start-up and shutdown.
  static Sound* getInstance();
  static void releaseInstance();

  // Main thread, once at start-up: records the format, creates the command
  // queue and the node pool, then opens the chosen device. An output that cannot
  // open (no sound card, a driver that fails) is replaced, with a log line, by
  // the silent device: blocks are still mixed in real time on their own thread,
  // so the play clock runs and a play reaches its end without sound.
  // Returns the chosen device's result.
  int initialize(const sound_info_t* format, E_SOUND_DEVICE device = E_SOUND_DEVICE_SDL);
  void finalize();
  void pause();   // no block is rendered until resume
  void resume();

  // Audio thread: the mixing entry, called only by the device.
  void onMix(void* block, int byteLength, int divisorA, int divisorB) override;
  ~Sound() override;

  const std::shared_ptr<SoundMixer>& getRootMixer() const { return _root; }
  const sound_info_t& getFormat() const { return _format; }
  SoundDevice* getDevice() const { return _device.get(); }
  // The virtual device when that is the one in use (headless runs, tests), else null.
  SoundDeviceVirtual* getVirtualDevice() const;
  // The output asked for could not open and the silent device stands in for it.
  bool isOutputUnavailable() const { return _outputUnavailable; }
  // Audio thread: counts the mixed blocks, so a node can tell whether another was
  // already mixed in the block being rendered (SoundSource::getLastMix).
  uint64_t getBlockSerial() const { return _blockSerial; }

 private:
  Sound();
  std::unique_ptr<SoundDevice> makeDevice(E_SOUND_DEVICE kind);

  std::unique_ptr<SoundDevice> _device;
  std::shared_ptr<SoundMixer> _root;
  sound_info_t _format{48000, 16, 2};
  bool _outputUnavailable = false;
  uint64_t _blockSerial = 0;  // audio thread
};

}  // namespace sound
