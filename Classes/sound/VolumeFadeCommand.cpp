// VolumeFadeCommand.cpp: linear volume ramps timed by the monotonic sound clock.
#include "sound/VolumeFadeCommand.h"

#include <algorithm>

#include "sound/SoundClock.h"
#include "sound/SoundCommandManager.h"
#include "sound/SoundNode.h"

namespace sound {

namespace {
constexpr int64_t kNsPerMs = 1000000;
}

VolumeFadeCommand::VolumeFadeCommand(SoundNode* owner, float target, int durationMs)
    : SoundCommand(owner), _target(target), _durationMs(durationMs) {}

int VolumeFadeCommand::execute() {
  auto* node = static_cast<SoundNode*>(_owner);
  int64_t now = SoundClock::nowNs();
  if (++_executionCount == 1) {
    _startVolume = node->getVolume();
    _startTimeNs = now;
  }
  int64_t elapsedMs = (now - _startTimeNs) / kNsPerMs;
  if (elapsedMs < _durationMs) {
    // A clock set back (tests) gives a negative elapsed time: hold the start, never overshoot.
    float fraction = std::clamp(static_cast<float>(elapsedMs) / static_cast<float>(_durationMs), 0.0f, 1.0f);
    node->setVolumeNow(_startVolume + (_target - _startVolume) * fraction);
    return 0;
  }
  node->setVolumeNow(_target);
  return 1;
}

std::shared_ptr<VolumeFadeCommand> VolumeFadeCommand::create(SoundNode* owner, float target, int durationMs) {
  auto command = std::make_shared<VolumeFadeCommand>(owner, target, durationMs);
  SoundCommandManager::getInstance()->addCommand(command);
  return command;
}

}  // namespace sound
