// SoundDeviceSilent.h: a device that renders blocks in real time and discards them,
// for a machine whose audio output cannot open. Its own thread is the audio thread
// and pulls one block per block time on the monotonic clock, so commands run, sources
// advance and the play clock moves as with a sound card, only nothing is heard. Each
// block is stamped for the play clock as one block's buffer ahead of the speaker, as if
// the block rendered now were heard while the next is rendered.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

#include "sound/SoundDevice.h"

namespace sound {

class SoundDeviceSilent : public SoundDevice {
 public:
  explicit SoundDeviceSilent(ISoundCallback* callback);
  ~SoundDeviceSilent() override;

  int initialize(const sound_info_t* format) override;  // starts the thread; 0, or -1 when it cannot start
  void finalize() override;                              // stops and joins it
  // No block is rendered from the return of onPause until onResume; the time in
  // between is not made up afterwards.
  void onPause() override;
  void onResume() override;

  int64_t getBlockCount() const { return _blockCount.load(std::memory_order_acquire); }  // incl. the start-up silence

 private:
  void run();  // the audio thread

  std::array<int16_t, BLOCK_BYTES / 2> _block{};
  int32_t _rate = 48000;
  std::thread _thread;
  std::atomic<bool> _running{false};
  std::atomic<bool> _paused{false};
  std::atomic<bool> _inBlock{false};  // the thread is between its pause check and the end of a block
  std::atomic<int64_t> _blockCount{0};
};

}  // namespace sound
