// ThreadTest.cpp: a game thread that creates sources and queues commands while
// another thread renders blocks; run under ThreadSanitizer by test.sh.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "SoundTestSupport.h"
#include "sound/SoundCommandManager.h"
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
  }
  done.store(true, std::memory_order_release);
  audio.join();
  EXPECT_FALSE(clockWentBack);
  EXPECT_EQ(sound::SoundCommandManager::getInstance()->getCommandCount(), 0u);
  EXPECT_EQ(sound::SoundNodePool::getInstance()->getNodeCount(), 1u);  // only the BGM is still held
}
