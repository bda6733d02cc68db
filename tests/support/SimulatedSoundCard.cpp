// SimulatedSoundCard.cpp: the hardware's schedule, its jittered callbacks and its underruns.
#include "support/SimulatedSoundCard.h"

#include <algorithm>
#include <cmath>

#include "sound/SoundDeviceVirtual.h"

namespace testing_support {

// Simulates the card's timing with a list of epochs, each tying a frame number to the moment it is
// heard; later frames follow at the hardware's rate. step() renders a block and schedules the next
// callback from the latest epoch, stall() delays that callback and opens a new epoch, and
// heardFrameAt() reads the list back.
SimulatedSoundCard::SimulatedSoundCard(sound::SoundDeviceVirtual* device, const options_t& options)
    : _device(device),
      _options(options),
      _frameNs(1e9 / (options.rate * (1.0 + options.rateError))),
      _random(options.seed) {
  _epochs.push_back({options.startNs + std::llround(options.aheadFrames * _frameNs), 0});
  _nextCallbackNs = options.startNs;
}

int64_t SimulatedSoundCard::dueNs(int64_t block) const {
  // With the default options block 0 is due at startNs and block 1 384 frames later, about 7.99 ms
  // at 48048 frames per second.
  const epoch_t& epoch = _epochs.back();
  return epoch.heardNs + std::llround((block * kBlockFrames - epoch.frame - _options.aheadFrames) * _frameNs);
}

void SimulatedSoundCard::scheduleNext(int64_t delayNs, bool jitter) {
  // Starts from the ideal schedule, not from the previous callback, so jitter does not add up.
  int64_t next = dueNs(_blocks) + delayNs;
  if (jitter && _options.jitterNs > 0) {
    std::uniform_int_distribution<int64_t> spread(-_options.jitterNs, _options.jitterNs);
    next += spread(_random);
  }
  _nextCallbackNs = std::max(next, _nextCallbackNs);  // callbacks never overtake each other
}

int64_t SimulatedSoundCard::step() {
  const int64_t now = _nextCallbackNs;
  _device->renderTimedBlock(now, _options.aheadFrames);
  ++_blocks;
  scheduleNext(0, true);
  return now;
}

void SimulatedSoundCard::stall(int64_t stallNs) {
  scheduleNext(stallNs, false);
  // The late block is heard after the reported queue; the hardware stood until then.
  const int64_t heardNs = _nextCallbackNs + std::llround(_options.aheadFrames * _frameNs);
  const epoch_t& last = _epochs.back();
  const int64_t heardBefore = last.heardNs + std::llround((_blocks * kBlockFrames - last.frame) * _frameNs);
  // heardBefore is when the next block would follow without a gap. A 20 ms stall normally puts
  // heardNs 20 ms after it.
  if (heardNs > heardBefore) _epochs.push_back({heardNs, _blocks * kBlockFrames});
}

double SimulatedSoundCard::heardFrameAt(int64_t monotonicNs) const {
  double frame = 0;
  for (size_t i = 0; i < _epochs.size(); ++i) {
    const epoch_t& epoch = _epochs[i];
    if (monotonicNs < epoch.heardNs) break;
    frame = epoch.frame + static_cast<double>(monotonicNs - epoch.heardNs) / _frameNs;
    // Through a gap the position stands at the next epoch's first frame.
    if (i + 1 < _epochs.size()) frame = std::min(frame, static_cast<double>(_epochs[i + 1].frame));
  }
  return std::min(frame, static_cast<double>(renderedFrames()));
}

}  // namespace testing_support
