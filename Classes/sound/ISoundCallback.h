// ISoundCallback.h: what a device calls to have a block rendered.
#pragma once

namespace sound {

class ISoundCallback {
 public:
  // Audio thread: render the block; frames = byteLength / divisorA / divisorB
  // (devices pass 2 and 2: two channels of two bytes).
  virtual void onMix(void* block, int byteLength, int divisorA, int divisorB) = 0;
  virtual ~ISoundCallback() = default;
};

}  // namespace sound
