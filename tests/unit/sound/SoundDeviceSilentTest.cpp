// SoundDeviceSilentTest.cpp: the stand-in for a missing audio output renders whole
// blocks on its own thread at the pace of the monotonic clock, each stamped for the play
// clock, and a pause holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "sound/SoundDeviceSilent.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts blocks, and those that came without the stamp of a one-block buffer or with an
// earlier stamp than the block before.
class CountingCallback : public sound::ISoundCallback {
 public:
  void onBlockTiming(int64_t callbackNs, int aheadFrames) override {
    if (aheadFrames != 384 || callbackNs < lastStampNs) badStamps.fetch_add(1);
    lastStampNs = callbackNs;
    stamped = true;
  }
  void onMix(void* block, int byteLength, int a, int b) override {
    if (!stamped) badStamps.fetch_add(1);
    stamped = false;
    if (byteLength != 1536 || a != 2 || b != 2) badBlocks.fetch_add(1);
    std::fill_n(static_cast<int16_t*>(block), byteLength / 2, int16_t{1});
    blocks.fetch_add(1);
  }
  bool waitFor(int count) const {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (blocks.load() < count && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return blocks.load() >= count;
  }
  std::atomic<int> blocks{0};
  std::atomic<int> badBlocks{0};
  std::atomic<int> badStamps{0};
  int64_t lastStampNs = 0;  // audio thread
  bool stamped = false;     // audio thread
};

// The most blocks a real device at rate could have asked for in elapsed, with one
// block of slack at each end.
int64_t mostBlocksIn(Clock::duration elapsed, int rate) {
  return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * rate / 384 / 1000000 + 2;
}

}  // namespace

TEST(SoundDeviceSilent, RendersWholeStampedBlocksNoFasterThanTheirTime) {
  for (int rate : {48000, 44100}) {
    CountingCallback callback;
    sound::SoundDeviceSilent device(&callback);
    const sound_info_t format{rate, 16, 2};
    const auto start = Clock::now();
    ASSERT_EQ(device.initialize(&format), 0);
    EXPECT_TRUE(callback.waitFor(25)) << rate;
    device.finalize();
    const auto elapsed = Clock::now() - start;
    EXPECT_EQ(device.getBlockCount(), callback.blocks.load() + 1) << "the first block is the start-up silence";
    EXPECT_LE(device.getBlockCount(), mostBlocksIn(elapsed, rate)) << rate;
    EXPECT_EQ(callback.badBlocks.load(), 0);
    EXPECT_EQ(callback.badStamps.load(), 0);
  }
}

TEST(SoundDeviceSilent, PauseHoldsBlocksAndResumeDoesNotMakeThemUp) {
  CountingCallback callback;
  sound::SoundDeviceSilent device(&callback);
  const sound_info_t format{48000, 16, 2};
  ASSERT_EQ(device.initialize(&format), 0);
  ASSERT_TRUE(callback.waitFor(3));
  device.onPause();
  const int paused = callback.blocks.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  EXPECT_EQ(callback.blocks.load(), paused);
  const auto resumed = Clock::now();
  device.onResume();
  EXPECT_TRUE(callback.waitFor(paused + 3));
  device.finalize();
  EXPECT_LE(callback.blocks.load() - paused, mostBlocksIn(Clock::now() - resumed, 48000))
      << "the paused time is not rendered in a burst";
}
