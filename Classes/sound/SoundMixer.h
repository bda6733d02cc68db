// SoundMixer.h: a node that mixes its children into the block. The engine's root
// mixer is the only one; every source the game makes sits under it:
//
//   Sound::_root (SoundMixer)
//     +-- source, source, ... (in joining order; a stopped one leaves, one per block)
//     +-- KeysoundMixer (a play's keysounds: its own voices, no child nodes)
#pragma once

#include "sound/SoundNode.h"

namespace sound {

class SoundMixer : public SoundNode {
 public:
  ~SoundMixer() override = default;

  int getType() override { return 1; }
  // Queue the same request on every current child. They read the children, so
  // they belong on the audio thread (inside a command).
  void play(bool loop) override;
  void stop() override;
  void resume() override;
  long long getPosition() override { return 0; }
  bool isPlay() override;  // audio thread: one child playing is enough
  bool isStop() override { return !isPlay(); }
  // Audio thread: updates children in order; the first stopped one leaves and
  // the update ends there for this block.
  void updateStatus() override;
  // Audio thread: every child adds its part into the same block.
  void writeBuffer(int16_t* out, int frameCount, const sound_info_t& outFormat) override;
};

}  // namespace sound
