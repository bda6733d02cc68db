// MixerTest.cpp: the block pipeline through the virtual device: command order,
// play/stop/resume/seek timing, loops, one leave per block, saturation, channels.
#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "support/TestPaths.h"
#include "sound/SoundCommandManager.h"

using namespace sound_test;
using sound::SoundSource;

class MixerTest : public SoundEngineTest {};

TEST_F(MixerTest, FirstBlockAfterInitializeIsSilenceAndCommandsWait) {
  // SetUp already played the start-up silence; start again to watch it.
  sound_info_t format{48000, 16, 2};
  // A new start brings back the silent first block, which plays without running the command queue;
  // the play below therefore takes effect one block late.
  sound::Sound::getInstance()->initialize(&format, sound::E_SOUND_DEVICE_VIRTUAL);
  auto source = SoundSource::create(makeConstant(1000, 4800));
  source->play(false);
  mix();
  EXPECT_EQ(left(0), 0);
  EXPECT_FALSE(source->isPlay());  // the command waits for the first mixed block
  mix();
  EXPECT_EQ(left(0), 1000);
  EXPECT_TRUE(source->isPlay());
}

TEST_F(MixerTest, SilentBlocksStillSweep) {
  auto source = SoundSource::create(makeConstant(5, 100));
  std::weak_ptr<SoundSource> weak = source;
  // The pool still holds the source after this, so it outlives the handle until a block sweeps it
  // and freeSwept() lets it go. No source has to be playing for that sweep to happen.
  source.reset();
  mix();
  for (int i = 0; i < kBlockFrames * 2; ++i) ASSERT_EQ(device()->getLastBlock()[i], 0);
  EXPECT_EQ(freeSwept(), 1u);
  EXPECT_TRUE(weak.expired());
}

TEST_F(MixerTest, NeverPlayedSourceIsNotMixed) {
  auto source = SoundSource::create(makeConstant(1000, 4800));
  mix(3);
  EXPECT_TRUE(source->isStop());
  EXPECT_EQ(left(0), 0);
  EXPECT_EQ(source->getPosition(), 0);
}

TEST_F(MixerTest, PlayThenStopInOneBlockMixesOnceThenLeaves) {
  auto source = SoundSource::create(makeConstant(1000, 48000));
  source->play(false);
  // Both commands run at the start of the same block. Stopping does not take the source out of the
  // tree at once: the children are mixed first and the stopped one leaves afterwards, so one block
  // of sound is still heard.
  source->stop();
  mix();
  EXPECT_TRUE(source->isStop());
  EXPECT_EQ(left(0), 1000);  // still a child during this block
  EXPECT_EQ(rootChildren(), 0u);
  mix();
  EXPECT_EQ(left(0), 0);
}

TEST_F(MixerTest, ClockStepsOneBlockAndStopResumeKeepPosition) {
  auto source = SoundSource::create(makeRamp(48000));
  source->play(false);
  mix();
  // A block is 384 frames, which at 48000 Hz is exactly 8 ms.
  EXPECT_EQ(source->getPosition(), 384);
  EXPECT_EQ(source->getCurrentTime(), 8);
  mix(9);
  EXPECT_EQ(source->getCurrentTime(), 80);
  source->stop();
  mix();  // the stop runs, the source is mixed once more, then leaves
  // Ten blocks plus the one that ran the stop make 88 ms. Since a block is a whole number of
  // milliseconds, 88 x 48 = 4224 gives back the exact frame, and the ramp's sample value there is
  // the frame number itself.
  long long stoppedAt = source->getCurrentTime();
  mix(5);
  EXPECT_EQ(source->getCurrentTime(), stoppedAt);
  source->resume();
  mix();
  EXPECT_EQ(left(0), static_cast<int16_t>(stoppedAt * 48));  // continues at the frame it stopped
  EXPECT_EQ(source->getPosition(), stoppedAt * 48 + 384);
}

TEST_F(MixerTest, TimeIsTruncatedAndSeekIsQueued) {
  auto source = SoundSource::create(makeRamp(96000));
  source->play(false);
  mix();
  source->setPosition(383);
  EXPECT_EQ(source->getPosition(), 384);  // queued, not yet run
  mix();
  EXPECT_EQ(left(0), 383);  // the seek ran, then the block was mixed from 383
  source->setPosition(383);
  // Running the queue by hand applies the seek without mixing a block, so the position stays at
  // 383 long enough to be read. 383 / 48 is 7.98, reported as 7 ms.
  sound::SoundCommandManager::getInstance()->execute();
  EXPECT_EQ(source->getCurrentTime(), 7);
  source->setTime(1500);
  mix();
  // 1500 ms is frame 72000, and the ramp starts over every 32768 frames, so the sample is 72000 -
  // 2 x 32768 = 6464.
  EXPECT_EQ(left(0), static_cast<int16_t>(72000 % 32768));
  // A negative position is clamped to the first frame.
  source->setPosition(-20);
  mix();
  EXPECT_EQ(left(0), 0);
}

TEST_F(MixerTest, LoopJumpsBackAfterTheBlockThatCrossesTheEnd) {
  auto source = SoundSource::create(makeConstant(7, 480000));
  // The loop goes back to frame 48000; an end of -1 stands for the end of the buffer.
  SoundSource::loop_info_t loop{48000, -1};
  source->setLoopInfo(&loop);
  source->play(true);
  mix(1249);  // 1249 x 384 = 479616
  EXPECT_EQ(source->getCurrentTime(), 9992);
  // 1250 x 384 is exactly 480000, so the end is reached with no frames left over and the jump
  // happens within this same block.
  mix();  // reaches 480000 and jumps
  EXPECT_EQ(source->getPosition(), 48000);
  EXPECT_EQ(source->getCurrentTime(), 1000);
  EXPECT_TRUE(source->isPlay());
}

TEST_F(MixerTest, LoopEndInsideTheBufferPlaysPastItForOneBlock) {
  auto source = SoundSource::create(makeRamp(4000));
  SoundSource::loop_info_t loop{100, 500};
  source->setLoopInfo(&loop);
  source->play(true);
  // The loop end is compared only after a whole block has been mixed, so frames 500 to 767 are
  // heard. The jump then goes to frame 100 itself; the 268 frames of overshoot are not carried
  // into the next pass.
  mix(2);  // 768 >= 500
  EXPECT_EQ(left(383), 767);
  EXPECT_EQ(source->getPosition(), 100);
  mix();
  EXPECT_EQ(left(0), 100);
}

TEST_F(MixerTest, EndOfBufferStopsAndLeaves) {
  // 400 frames are one full block and 16 frames of the next. The rest of that second block stays
  // silent, and the source stops and leaves the tree without a stop command.
  auto source = SoundSource::create(makeConstant(9, 400));
  source->play(false);
  mix();
  EXPECT_TRUE(source->isPlay());
  mix();
  EXPECT_EQ(left(15), 9);
  EXPECT_EQ(left(16), 0);  // 16 frames were left
  EXPECT_TRUE(source->isStop());
  EXPECT_EQ(rootChildren(), 0u);
}

TEST_F(MixerTest, PlayTwiceRestartsAndMovesToTheEnd) {
  auto a = SoundSource::create(makeRamp(48000));
  auto b = SoundSource::create(makeRamp(48000));
  a->play(false);
  b->play(false);
  mix(3);
  // Playing a source that already plays starts it from frame 0, hence position 384 rather than
  // 1536 after the fourth block, and puts it behind b in the child list without adding it twice.
  a->play(false);
  mix();
  ASSERT_EQ(rootChildren(), 2u);
  EXPECT_EQ(root()->getChildren()[0], b.get());
  EXPECT_EQ(root()->getChildren()[1], a.get());
  EXPECT_EQ(a->getPosition(), 384);
}

TEST_F(MixerTest, OneStoppedChildLeavesPerBlock) {
  auto a = SoundSource::create(makeConstant(100, 48000));
  auto b = SoundSource::create(makeConstant(10, 48000));
  a->play(false);
  b->play(false);
  mix();
  a->stop();
  b->stop();
  // Both stops run here, but a block removes one stopped child at most. The first in the list, a,
  // goes now, and b has to wait for the next block.
  mix();
  ASSERT_EQ(rootChildren(), 1u);
  EXPECT_EQ(root()->getChildren()[0], b.get());
  mix();
  EXPECT_EQ(left(0), 10);  // b is mixed one more block
  EXPECT_EQ(rootChildren(), 0u);
}

TEST_F(MixerTest, MonoGoesToBothChannelsScaledOnce) {
  // At half volume these give 500.5, -1.5 and 2.5, which are cut to 500, -1 and 2. Applying the
  // gain a second time would show as 250 in the first frame.
  auto source = SoundSource::create(makePcm({1001, -3, 5}, 1));
  source->setVolume(0.5f);
  source->play(false);
  mix();
  EXPECT_EQ(left(0), 500);
  EXPECT_EQ(right(0), 500);
  EXPECT_EQ(left(1), -1);  // truncation toward zero
  EXPECT_EQ(right(1), -1);
  EXPECT_EQ(left(2), 2);
}

TEST_F(MixerTest, StereoChannelsStayApart) {
  auto source = SoundSource::create(makePcm({100, -200, 300, -400}, 2));
  source->play(false);
  mix();
  EXPECT_EQ(left(0), 100);
  EXPECT_EQ(right(0), -200);
  EXPECT_EQ(left(1), 300);
  EXPECT_EQ(right(1), -400);
}

TEST_F(MixerTest, LoudSumsSaturateInsteadOfWrapping) {
  struct Case {
    int16_t a, b, expected;
  };
  // A plain 16-bit sum of 30000 and 30000 would wrap to -5536. The last row stays in range and has
  // to come out unchanged.
  for (Case c : {Case{30000, 30000, 32767}, Case{-30000, -30000, -32768}, Case{32767, 1, 32767},
                 Case{-32768, -1, -32768}, Case{20000, -5000, 15000}}) {
    auto x = SoundSource::create(makeConstant(c.a, 400));
    auto y = SoundSource::create(makeConstant(c.b, 400));
    x->play(false);
    y->play(false);
    mix();
    EXPECT_EQ(left(0), c.expected) << c.a << " + " << c.b;
    EXPECT_EQ(right(383), c.expected);
    // The sources still have 16 frames after the first block; these two blocks play them out
    // before the next pair is summed.
    mix(2);
  }
}

TEST_F(MixerTest, GainIsTheProductDownTheTree) {
  auto source = SoundSource::create(makeConstant(1000, 4800));
  source->setVolume(0.5f);
  root()->setVolume(0.5f);
  source->play(false);
  mix();
  // 1000 x 0.5 x 0.5: the root's gain multiplies the source's own.
  EXPECT_EQ(left(0), 250);
  EXPECT_FLOAT_EQ(source->getCalculatedVolume(), 0.25f);
}

TEST_F(MixerTest, PausedDeviceRunsQueuedCommandsInOrderAfterResume) {
  auto source = SoundSource::create(makeRamp(48000));
  sound::Sound::getInstance()->pause();
  source->play(false);
  source->setVolume(0.25f);
  source->setVolume(0.5f);
  source->setPosition(1000);
  // A paused device renders no blocks, and since commands run only inside blocks, the four above
  // stay queued.
  EXPECT_EQ(device()->renderBlocks(10), 0);
  EXPECT_TRUE(source->isStop());
  sound::Sound::getInstance()->resume();
  mix();
  EXPECT_TRUE(source->isPlay());
  // The order matters twice: the later volume replaces 0.25, and the seek has to follow the play,
  // because a play starts again from frame 0.
  EXPECT_EQ(left(0), 500);  // frame 1000 at 0.5
}

TEST_F(MixerTest, RenderForTimeCarriesTheRemainderExactly) {
  int64_t before = device()->getBlockCount();
  int total = 0;
  for (int frame = 0; frame < 60; ++frame) {
    // A sixtieth of a second is 800 frames, or two blocks with 32 frames over. Starting from no
    // remainder, every twelfth call has collected 12 x 32 = 384 frames and renders a third block.
    int n = device()->renderForTime(1, 60);
    EXPECT_TRUE(n == 2 || n == 3) << n;
    total += n;
  }
  EXPECT_EQ(total, 125);  // 48000 frames in one second
  EXPECT_EQ(device()->getBlockCount() - before, 125);
  total = 0;
  // 1000 microseconds are 48 frames, so eight calls make up one block and 3000 calls give 375.
  for (int frame = 0; frame < 3000; ++frame) total += device()->renderForMicroseconds(1000);
  EXPECT_EQ(total, 375);
}

TEST_F(MixerTest, SourceWithoutBufferIsSilentAndNeverEnds) {
  auto source = SoundSource::create(nullptr);
  source->play(false);
  // With no buffer there is no length to seek in or to run out of: the position stays at 0 and the
  // source plays until it is stopped.
  source->setTime(1000);
  mix(3);
  EXPECT_TRUE(source->isPlay());
  EXPECT_EQ(source->getPosition(), 0);
  EXPECT_EQ(source->getCurrentTime(), 0);
}

TEST_F(MixerTest, WavOutputHoldsTheRenderedBlocks) {
  std::string dir = testing_support::makeTempDir("sound-wav");
  std::string path = dir + "/out.wav";
  ASSERT_TRUE(device()->startWavOutput(path));
  auto source = SoundSource::create(makeConstant(1234, 48000));
  source->play(false);
  mix(4);
  // The output is stopped before the file is read back. Four blocks of 384 stereo frames must be
  // all it holds, with sound in the first and last sample.
  device()->stopWavOutput();
  std::vector<int16_t> samples;
  int channels = 0, rate = 0;
  ASSERT_TRUE(loadWavWithSdl(path, &samples, &channels, &rate));
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(rate, 48000);
  ASSERT_EQ(samples.size(), 4u * 768);
  EXPECT_EQ(samples.front(), 1234);
  EXPECT_EQ(samples.back(), 1234);
}

TEST_F(MixerTest, OtherRatesAndChannelsKeepTheStereoBlock) {
  sound_info_t format{44100, 16, 6};
  ASSERT_EQ(sound::Sound::getInstance()->initialize(&format, sound::E_SOUND_DEVICE_VIRTUAL), 0);
  // This uses up the silent first block that follows every start, so the play below is heard in
  // the next one.
  device()->renderBlocks(1);
  auto source = SoundSource::create(makePcm(std::vector<int16_t>(1000, 50), 1));
  source->play(false);
  mix();
  // The block is still 384 stereo frames, and the source advances by as many, although the device
  // was asked for 44100 Hz and six channels.
  EXPECT_EQ(source->getPosition(), 384);
  EXPECT_EQ(left(383), 50);
  EXPECT_EQ(right(383), 50);
}
