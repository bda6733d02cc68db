// VolumeFadeCommand.h: a volume ramp run once per block until its duration has elapsed.
#pragma once

#include <cstdint>
#include <memory>

#include "sound/SoundCommand.h"

namespace sound {

class SoundNode;

class VolumeFadeCommand : public SoundCommand {
 public:
  VolumeFadeCommand(SoundNode* owner, float target, int durationMs);
  // Audio thread. The first run takes the node's volume and the clock as its start;
  // later runs set start + (target - start) * fraction, fraction kept within 0..1.
  int execute() override;

  // Safe from any thread: makes the fade and queues it.
  static std::shared_ptr<VolumeFadeCommand> create(SoundNode* owner, float target, int durationMs);

 private:
  float _target;
  float _startVolume = 0.0f;
  int _durationMs;
  int64_t _executionCount = 0;
  int64_t _startTimeNs = 0;  // SoundClock reading at the first run
};

}  // namespace sound
