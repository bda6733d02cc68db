// SimulatedSoundCard.h: a sound card in simulated time, for the play clock's tests and
// figures. Its hardware plays at a rate a little off the nominal one; it asks for each
// block when aheadFrames of earlier blocks are still queued, with its callback early or
// late by up to jitterNs (uniform); it can stall. It drives the virtual device's timed
// blocks and knows what is really heard at any moment.
//
//   testing_support::SimulatedSoundCard card(device, {});
//   const int64_t t = card.step();           // one callback, one block mixed
//   source->getPlayedTimeAt(t) ~ card.heardFrameAt(t) / 48
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace sound {
class SoundDeviceVirtual;
}

namespace testing_support {

class SimulatedSoundCard {
 public:
  struct options_t {
    int rate = 48000;                // nominal frames per second, as the device was opened
    double rateError = 0.001;        // the hardware plays rate x (1 + rateError) frames per second
    int64_t jitterNs = 3'000'000;    // each callback comes this much early or late at most
    int aheadFrames = 384;           // queued ahead of the block at its callback, and reported so
    int64_t startNs = 1'000'000'000; // the first callback, on time
    uint32_t seed = 19;
  };

  // The device has played its start-up silence: the card's first block is a mixed one.
  SimulatedSoundCard(sound::SoundDeviceVirtual* device, const options_t& options);

  // The next callback: renders one block at its time, returns that time.
  int64_t step();
  int64_t nextCallbackNs() const { return _nextCallbackNs; }

  // The next callback comes stallNs after its due time, on time otherwise: meanwhile the
  // hardware plays out what it holds and then stands; the late block restarts it,
  // heard aheadFrames after its callback, as reported.
  void stall(int64_t stallNs);

  // Frames of the card's blocks heard by monotonicNs (fractional; frame 0 is the first
  // frame of the first block). Never beyond what was rendered.
  double heardFrameAt(int64_t monotonicNs) const;
  int64_t renderedFrames() const { return _blocks * kBlockFrames; }

 private:
  static constexpr int kBlockFrames = 384;
  struct epoch_t {
    int64_t heardNs;  // frame `frame` is heard at this time, the later ones at the hardware rate
    int64_t frame;
  };
  int64_t dueNs(int64_t block) const;  // when the hardware asks for a block
  void scheduleNext(int64_t delayNs, bool jitter);

  sound::SoundDeviceVirtual* _device;
  options_t _options;
  double _frameNs;  // of the hardware
  std::mt19937 _random;
  std::vector<epoch_t> _epochs;
  int64_t _blocks = 0;  // rendered
  int64_t _nextCallbackNs = 0;
};

}  // namespace testing_support
