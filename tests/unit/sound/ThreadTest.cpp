// ThreadTest.cpp: a game thread that creates sources, queues commands, reads the played
// position and frees what the sweeps hand over while another thread renders blocks; run
// under ThreadSanitizer by test.sh.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "SoundTestSupport.h"
#include "sound/SoundClock.h"
#include "sound/SoundCommandManager.h"
#include "sound/SoundDeviceSilent.h"
#include "sound/SoundNodePool.h"

using namespace sound_test;
using sound::SoundSource;

class ThreadTest : public SoundEngineTest {};

TEST_F(ThreadTest, QueueingAndCreatingWhileBlocksRender) {
  auto shared = makeConstant(300, 2000);
  auto bgm = SoundSource::create(makeRamp(480000));
  bgm->play(false);  // no loop: its clock may only move forward
  std::atomic<bool> done{false};
  std::thread audio([&] {
    while (!done.load(std::memory_order_acquire)) device()->renderBlocks(1);
    device()->renderBlocks(3);  // run what was queued last, sweep what was dropped
  });
  long long lastTime = 0;
  bool clockWentBack = false;
  for (int i = 0; i < 2000; ++i) {
    auto source = SoundSource::create(shared);
    source->setVolume(i % 128);
    source->play(i % 3 == 0);
    if (i % 5 == 0) source->startFade(0.0f, 5);
    if (i % 7 == 0) source->stop();
    if (i % 11 == 0) source->setTime(10);
    (void)source->isPlay();
    (void)source->getCurrentTime();
    SoundSource::loop_info_t loop{0, 100 + i};
    source->setLoopInfo(&loop);
    source->setSpeed(1.0f);
    long long now = bgm->getCurrentTime();
    if (now < lastTime) clockWentBack = true;
    lastTime = now;
    if (i % 16 == 0) freeSwept();
  }
  done.store(true, std::memory_order_release);
  audio.join();
  for (int block = 0; block < 100 && sound::SoundNodePool::getInstance()->getNodeCount() > 1; ++block) {
    freeSwept();  // a full release queue holds the rest back for later blocks
    mix();
  }
  EXPECT_FALSE(clockWentBack);
  EXPECT_EQ(sound::SoundCommandManager::getInstance()->getCommandCount(), 0u);
  EXPECT_EQ(sound::SoundNodePool::getInstance()->getNodeCount(), 1u);  // only the BGM is still held
}

// The silent device's own thread stamps and mixes blocks in real time while this one reads
// the played position as fast as it can: it only moves forward, never past what was mixed.
// A block is logged just before the source's position moves, so a reading may run ahead of
// the position for the instant the block is being finished: such a reading is checked
// against the position once that block is done.
TEST_F(ThreadTest, PlayedPositionReadWhileTheSilentDeviceMixes) {
  const sound_info_t format{48000, 16, 2};
  ASSERT_EQ(sound::Sound::getInstance()->initialize(&format, sound::E_SOUND_DEVICE_SILENT), 0);
  const auto* silent = dynamic_cast<const sound::SoundDeviceSilent*>(sound::Sound::getInstance()->getDevice());
  ASSERT_NE(silent, nullptr);
  auto bgm = SoundSource::create(makeConstant(1, 48000 * 10));
  bgm->play(false);
  double last = 0;
  int wentBack = 0, beyondMixed = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  while (std::chrono::steady_clock::now() < until) {
    const int64_t blocksDone = silent->getBlockCount();
    const double played = bgm->getPlayedTimeAt(sound::SoundClock::nowNs());
    if (played < last) ++wentBack;
    if (played > static_cast<double>(bgm->getPosition()) / 48.0) {
      while (silent->getBlockCount() == blocksDone) std::this_thread::yield();
      if (played > static_cast<double>(bgm->getPosition()) / 48.0) ++beyondMixed;
    }
    last = played;
  }
  sound::Sound::getInstance()->finalize();
  EXPECT_EQ(wentBack, 0);
  EXPECT_EQ(beyondMixed, 0);
  EXPECT_GT(last, 200.0);
}

namespace {

// Counts where its instances die: a buffer freed inside a block costs that block.
class ThreadNotingBuffer : public sound::WaveBuffer {
 public:
  ~ThreadNotingBuffer() override {
    (std::this_thread::get_id() == mainThread ? freedOnMain : freedElsewhere).fetch_add(1);
  }
  static inline std::thread::id mainThread;
  static inline std::atomic<int> freedOnMain{0};
  static inline std::atomic<int> freedElsewhere{0};
};

}  // namespace

TEST_F(ThreadTest, SweptSourcesAndBuffersAreFreedOffTheAudioThread) {
  ThreadNotingBuffer::mainThread = std::this_thread::get_id();
  ThreadNotingBuffer::freedOnMain = 0;
  ThreadNotingBuffer::freedElsewhere = 0;
  std::vector<unsigned char> image = makeWavImage(2, 48000, std::vector<int16_t>(2 * 4000, 100));
  std::atomic<bool> done{false};
  std::thread audio([&] {
    while (!done.load(std::memory_order_acquire)) device()->renderBlocks(1);
    device()->renderBlocks(3);
  });
  constexpr int kSources = 600;  // more than the release queue holds at once
  for (int i = 0; i < kSources; ++i) {
    auto buffer = std::make_shared<ThreadNotingBuffer>();
    buffer->initialize(image.data(), static_cast<int>(image.size()));
    auto source = SoundSource::create(buffer);
    if (i % 2 == 0) source->play(i % 4 == 0);  // some are dropped while they play, some never played
    if (i % 8 == 0) std::this_thread::yield();
    if (i % 32 == 0) freeSwept();
  }
  done.store(true, std::memory_order_release);
  audio.join();
  for (int block = 0; block < 100 && sound::SoundNodePool::getInstance()->getNodeCount() > 0; ++block) {
    freeSwept();  // a full release queue holds the rest back for later blocks
    mix();
  }
  freeSwept();
  EXPECT_EQ(ThreadNotingBuffer::freedElsewhere.load(), 0);
  EXPECT_EQ(ThreadNotingBuffer::freedOnMain.load(), kSources);
  EXPECT_EQ(rootChildren(), 0u);
}
