// Sound.h: the sound engine singleton and its mixing entry.
//
// Each block the device asks for runs, on the audio thread, in this order:
//   1. clear the block        2. run the queued commands
//   3. mix the root's children 4. update play states (one stopped child leaves)
//   5. sweep the node pool
// Before step 1, a timed device's stamp gives the block its span on the monotonic clock
// (SoundOutputClock); the sources log it with what they mixed (PlayedPositionLog).
//
//   Sound
//    +-- device (SoundDeviceSDL, SoundDeviceSilent or SoundDeviceVirtual)
//    +-- _root (SoundMixer) -- sources
//
// Shutdown order (sources point at the root): finalize, SoundManager::releaseInstance,
// SoundNodePool::releaseInstance, Sound::releaseInstance, SoundCommandManager::releaseInstance.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "sound/ISoundCallback.h"
#include "sound/SoundDevice.h"
#include "sound/SoundMixer.h"
#include "sound/SoundOutputClock.h"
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
  void resume();  // the block clock starts a new line with the next block

  // Audio thread: the mixing entry and the stamp before it, called only by the device.
  void onMix(void* block, int byteLength, int divisorA, int divisorB) override;
  void onBlockTiming(int64_t callbackNs, int aheadFrames) override;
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
  // Audio thread: where the block being rendered is heard (untimed on the virtual device).
  const SoundOutputClock::span_t& getBlockSpan() const { return _blockSpan; }

 private:
  Sound();
  std::unique_ptr<SoundDevice> makeDevice(E_SOUND_DEVICE kind);

  std::unique_ptr<SoundDevice> _device;
  std::shared_ptr<SoundMixer> _root;
  sound_info_t _format{48000, 16, 2};
  bool _outputUnavailable = false;
  uint64_t _blockSerial = 0;  // audio thread
  // Audio thread, except while no device runs.
  SoundOutputClock _outputClock;
  SoundOutputClock::span_t _blockSpan;
  bool _stamped = false;  // onBlockTiming came for the next block
  int64_t _stampNs = 0;
  int _stampAheadFrames = 0;
  std::atomic<bool> _restartClock{false};  // set by resume, taken by the next block
};

}  // namespace sound
