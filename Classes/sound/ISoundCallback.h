// ISoundCallback.h: what a device calls to have a block rendered.
#pragma once

#include <cstdint>

namespace sound {

class ISoundCallback {
 public:
  // Audio thread: render the block; frames = byteLength / divisorA / divisorB
  // (devices pass 2 and 2: two channels of two bytes).
  virtual void onMix(void* block, int byteLength, int divisorA, int divisorB) = 0;

  // Audio thread, right before the onMix of a block, from a device that knows when the
  // block will be heard: callbackNs is SoundClock::nowNs() at the device's callback,
  // aheadFrames the frames still queued towards the speaker ahead of the block then. A
  // block without it is untimed (the virtual device: the mixed position is the clock).
  virtual void onBlockTiming(int64_t callbackNs, int aheadFrames) {
    (void)callbackNs;
    (void)aheadFrames;
  }

  virtual ~ISoundCallback() = default;
};

}  // namespace sound
