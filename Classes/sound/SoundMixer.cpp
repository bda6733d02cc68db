// SoundMixer.cpp: mixing, status updates and the one-leave-per-block rule.
#include "sound/SoundMixer.h"

#include <cstddef>

namespace sound {

void SoundMixer::play(bool loop) {
  // A source's play only queues, so its addChild runs later and cannot alter _children during this
  // loop.
  for (SoundNode* child : _children) child->play(loop);
}

void SoundMixer::stop() {
  for (SoundNode* child : _children) child->stop();
}

void SoundMixer::resume() {
  for (SoundNode* child : _children) child->resume();
}

bool SoundMixer::isPlay() {
  for (SoundNode* child : _children) {
    if (child->isPlay()) return true;
  }
  return false;
}

void SoundMixer::updateStatus() {
  for (std::size_t i = 0; i < _children.size(); ++i) {
    SoundNode* child = _children[i];
    child->updateStatus();
    if (child->getType() == 1 && child->isStop()) {
      child->leaveParent();
      // The erase has shifted later children down: with A, B, C and B stopped, C is now at index 1
      // and waits for the next block.
      return;
    }
  }
}

void SoundMixer::writeBuffer(int16_t* out, int frameCount, const sound_info_t& outFormat) {
  // No gain is applied here, since a source multiplies in its ancestors' volumes itself.
  for (SoundNode* child : _children) child->writeBuffer(out, frameCount, outFormat);
}

}  // namespace sound
