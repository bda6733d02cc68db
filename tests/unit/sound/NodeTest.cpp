// NodeTest.cpp: the square-law volumes, fades on a controlled clock, the pool
// sweep and the command queue's ownership rules.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SoundTestSupport.h"
#include "sound/SoundClock.h"
#include "sound/SoundCommandCallFunction.h"
#include "sound/SoundCommandManager.h"
#include "sound/SoundNodePool.h"
#include "sound/SoundReleaseQueue.h"

using namespace sound_test;
using sound::SoundClock;
using sound::SoundNode;
using sound::SoundSource;

namespace {
// Nanoseconds in a millisecond, the unit of the manual sound clock.
constexpr int64_t kMs = 1000000;
}

class NodeTest : public SoundEngineTest {
 protected:
  void SetUp() override {
    SoundEngineTest::SetUp();
    // Starting at 1000 ms leaves room for a test to turn the clock back 300 ms without going below
    // zero.
    SoundClock::setManualNs(1000 * kMs);
  }
  // One block that also moves the clock.
  void step(int ms) {
    // The clock moves before the block is mixed, so a fade run in that block already sees the new
    // time.
    SoundClock::advanceManualNs(ms * kMs);
    mix();
  }
};

TEST(SoundVolumeTable, SquareLawAndClamping) {
  struct Case {
    int volume;
    float gain;
  };
  // The gain is (volume / 127) squared: 60 / 127 is 0.4724, which squares to 0.2232. Values
  // outside 0 to 127 are clamped first.
  for (Case c : {Case{0, 0.0f}, Case{60, 0.2232004f}, Case{80, 0.39680079f}, Case{127, 1.0f}, Case{200, 1.0f},
                 Case{-5, 0.0f}}) {
    EXPECT_NEAR(SoundNode::volumeFromInt(c.volume), c.gain, 1e-6) << c.volume;
  }
  EXPECT_EQ(SoundNode::volumeFromInt(127), 1.0f);
}

TEST_F(NodeTest, IntegerVolumeIsQueuedThroughTheTable) {
  auto source = SoundSource::create(makeConstant(10000, 48000));
  // The integer overload goes through the square-law table, while the float overload takes the
  // gain as it is. 80 becomes 0.3968, so a sample of 10000 comes out as 3968.
  source->setVolume(80);
  EXPECT_EQ(source->getVolume(), 1.0f);  // not before the next block
  source->play(false);
  mix();
  EXPECT_NEAR(source->getVolume(), 0.3968f, 1e-4);
  EXPECT_EQ(left(0), 3968);
}

TEST_F(NodeTest, FadeRampsOnTheSoundClockAndFinishes) {
  auto source = SoundSource::create(makeConstant(1000, 480000));
  source->setVolume(0.4f);
  source->play(false);
  mix();
  source->startFade(0.0f, 1000);
  // The fade takes its start time in the first block that runs it, not in startFade(), so time
  // spent waiting in the queue does not shorten it.
  step(0);  // first run: start volume and start time
  EXPECT_FLOAT_EQ(source->getVolume(), 0.4f);
  step(500);
  EXPECT_NEAR(source->getVolume(), 0.2f, 1e-6);
  // A running fade stays in the command queue and is run again in each block until its duration is
  // over.
  EXPECT_EQ(sound::SoundCommandManager::getInstance()->getCommandCount(), 1u);
  // At 999 of 1000 ms the volume is still about 0.0004. The last millisecond sets exactly 0 and
  // removes the command.
  step(499);
  EXPECT_GT(source->getVolume(), 0.0f);
  step(1);
  EXPECT_EQ(source->getVolume(), 0.0f);
  EXPECT_EQ(sound::SoundCommandManager::getInstance()->getCommandCount(), 0u);
}

TEST_F(NodeTest, FadeNeverOvershootsWhenTheClockGoesBack) {
  auto source = SoundSource::create(makeConstant(1000, 480000));
  source->setVolume(0.4f);
  mix();
  source->startFade(1.0f, 1000);
  step(0);
  // The elapsed time is now -300 ms. It counts as zero; extending the line backwards would give
  // 0.22, below the start volume.
  SoundClock::advanceManualNs(-300 * kMs);
  mix();
  EXPECT_FLOAT_EQ(source->getVolume(), 0.4f);
  step(800);  // 500 ms after the start
  // Halfway from 0.4 to 1.0.
  EXPECT_NEAR(source->getVolume(), 0.7f, 1e-6);
}

TEST_F(NodeTest, FadeOfZeroDurationSetsTheTargetAtOnce) {
  auto source = SoundSource::create(makeConstant(1000, 4800));
  source->startFade(0.3f, 0);
  // A duration of zero needs no second run and no division by it: the first block sets the target
  // and drops the command.
  mix();
  EXPECT_FLOAT_EQ(source->getVolume(), 0.3f);
  EXPECT_EQ(sound::SoundCommandManager::getInstance()->getCommandCount(), 0u);
}

TEST_F(NodeTest, VolumeQueuedAfterARunningFadeWinsOneBlockOnly) {
  auto source = SoundSource::create(makeConstant(1000, 480000));
  source->startFade(0.0f, 1000);
  step(0);
  source->setVolume(0.2f);
  // The fade, queued earlier, sets 0.9 first and the volume command then overwrites it with 0.2.
  step(100);
  EXPECT_FLOAT_EQ(source->getVolume(), 0.2f);  // after the fade's step in the same block
  step(100);
  // The fade computes from its own start volume and elapsed time, 1.0 - 200 / 1000, so the 0.2 set
  // in between leaves no trace.
  EXPECT_NEAR(source->getVolume(), 0.8f, 1e-6);  // the fade takes over again
}

TEST_F(NodeTest, UnreferencedNodesAreSweptAtTheNextBlock) {
  auto stopped = SoundSource::create(makeConstant(1000, 48000));
  auto playing = SoundSource::create(makeConstant(1000, 48000));
  auto kept = SoundSource::create(makeConstant(1000, 48000));
  playing->play(false);
  mix();
  EXPECT_EQ(left(0), 1000);
  std::weak_ptr<SoundSource> weakStopped = stopped, weakPlaying = playing;
  stopped.reset();
  playing.reset();
  // Dropping the handles frees nothing by itself, as the pool holds a reference to each node until
  // a block finds that it is the last one.
  EXPECT_EQ(sound::SoundNodePool::getInstance()->getNodeCount(), 3u);
  mix();
  EXPECT_EQ(sound::SoundNodePool::getInstance()->getNodeCount(), 1u);
  EXPECT_EQ(rootChildren(), 0u);
  EXPECT_FALSE(weakPlaying.expired()) << "freed by the main thread, not in the block";
  EXPECT_EQ(freeSwept(), 2u);
  EXPECT_TRUE(weakStopped.expired());
  EXPECT_TRUE(weakPlaying.expired());
  mix();
  EXPECT_EQ(left(0), 0);  // silenced from the block after the sweep
}

TEST_F(NodeTest, FullReleaseQueueKeepsTheRestOutOfTheMixUntilThereIsRoom) {
  constexpr size_t kCapacity = sound::SoundReleaseQueue::CAPACITY;
  constexpr size_t kExtra = 5;
  auto buffer = makeConstant(10, 48000);
  std::vector<std::weak_ptr<SoundSource>> dropped;
  {
    std::vector<std::shared_ptr<SoundSource>> sources;
    for (size_t i = 0; i < kCapacity + kExtra; ++i) {
      sources.push_back(SoundSource::create(buffer));
      sources.back()->play(true);
      dropped.push_back(sources.back());
    }
    mix();
    // Each source adds 10, so this sample counts them. That works only while the sum fits in 16
    // bits, because the mixer saturates where the cast would wrap.
    EXPECT_EQ(left(0), static_cast<int16_t>(10 * (kCapacity + kExtra)));
    // Fades still queued when their sources are dropped: one handed over, one kept back.
    sources.front()->startFade(0.0f, 1000);
    sources.back()->startFade(0.0f, 1000);
  }
  mix();
  auto* pool = sound::SoundNodePool::getInstance();
  // The queue takes exactly its capacity. The remaining five stay in the pool, but they are
  // detached and lose their commands in this same block, so neither sound nor fade depends on room
  // in the queue.
  EXPECT_EQ(pool->getSweptCount(), kCapacity);
  EXPECT_EQ(pool->getNodeCount(), kExtra) << "kept back, but out of the mix and its commands";
  EXPECT_EQ(rootChildren(), 0u);
  EXPECT_EQ(sound::SoundCommandManager::getInstance()->getCommandCount(), 0u);
  mix();
  EXPECT_EQ(left(0), 0);
  EXPECT_EQ(freeSwept(), kCapacity);
  // Emptying the queue made room, and this block hands over the five that were kept back.
  mix();
  EXPECT_EQ(freeSwept(), kExtra);
  EXPECT_EQ(pool->getNodeCount(), 0u);
  for (const auto& weak : dropped) EXPECT_TRUE(weak.expired());
  EXPECT_EQ(freeSwept(), 0u);
}

TEST_F(NodeTest, DestroyedSourceTakesItsPendingCommandsAlong) {
  auto source = SoundSource::create(makeConstant(1000, 48000));
  auto other = SoundSource::create(makeConstant(1, 48000));
  source->play(false);
  other->play(false);
  source->setVolume(0.5f);
  EXPECT_EQ(sound::SoundCommandManager::getInstance()->getCommandCount(), 3u);
  // The test still holds both sources, so losing the pool's references destroys neither. The reset
  // below is then the last release of source and destroys it on the spot, taking its play and its
  // volume command out of the queue: 3 becomes 1.
  sound::SoundNodePool::releaseInstance();  // destroys only what nobody else holds
  source.reset();
  EXPECT_EQ(sound::SoundCommandManager::getInstance()->getCommandCount(), 1u);
  mix();
  EXPECT_TRUE(other->isPlay());
  EXPECT_EQ(left(0), 1);
}

TEST_F(NodeTest, NullOwnerRemovesNothing) {
  int runs = 0;
  sound::SoundCommandCallFunction::create(nullptr, [&runs](void*) { ++runs; });
  // The queued command has a null owner too, so matching by plain comparison would remove it. The
  // cast selects the overload that removes by owner.
  sound::SoundCommandManager::getInstance()->removeCommand(static_cast<const void*>(nullptr));
  EXPECT_EQ(sound::SoundCommandManager::getInstance()->getCommandCount(), 1u);
  mix();
  EXPECT_EQ(runs, 1);
}

TEST_F(NodeTest, CommandsRunInQueueOrderAndCanBeRemovedOneByOne) {
  std::string order;
  // The address serves only as a tag. All three commands share it, so removing b has to go by the
  // command itself and not by its owner.
  auto owner = reinterpret_cast<void*>(0x10);
  sound::SoundCommandCallFunction::create(owner, [&order](void*) { order += 'a'; });
  auto b = sound::SoundCommandCallFunction::create(owner, [&order](void*) { order += 'b'; });
  sound::SoundCommandCallFunction::create(owner, [&order](void*) { order += 'c'; });
  sound::SoundCommandManager::getInstance()->removeCommand(std::shared_ptr<sound::SoundCommand>(b));
  mix();
  EXPECT_EQ(order, "ac");
}
