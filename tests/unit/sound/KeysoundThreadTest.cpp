// KeysoundThreadTest.cpp: a play's keysound calls on the main thread while another thread
// renders blocks; every bank buffer is freed on the main thread. Run under ThreadSanitizer
// by test.sh.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "SoundTestSupport.h"
#include "sound/KeysoundPlayer.h"
#include "sound/SoundNodePool.h"

using namespace sound_test;

namespace {

// Counts where its instances die: a buffer freed inside a block costs that block.
class ThreadNotingBuffer : public sound::WaveBuffer {
 public:
  // This runs on the thread that drops the last reference, so comparing thread ids tells which
  // side paid for the free. The counters are atomic because the render thread and the main thread
  // may both be destroying buffers.
  ~ThreadNotingBuffer() override {
    (std::this_thread::get_id() == mainThread ? freedOnMain : freedElsewhere).fetch_add(1);
  }
  static inline std::thread::id mainThread;
  static inline std::atomic<int> freedOnMain{0};
  static inline std::atomic<int> freedElsewhere{0};
};

}  // namespace

class KeysoundThreadTest : public SoundEngineTest {};

TEST_F(KeysoundThreadTest, PlayingWhileBlocksRenderFreesEveryBufferOnTheMainThread) {
  ThreadNotingBuffer::mainThread = std::this_thread::get_id();
  ThreadNotingBuffer::freedOnMain = 0;
  ThreadNotingBuffer::freedElsewhere = 0;
  const std::vector<unsigned char> image = makeWavImage(2, 48000, std::vector<int16_t>(2 * 2000, 100));
  constexpr int kRounds = 30;
  constexpr int kSounds = 16;
  std::atomic<bool> done{false};
  // Blocks render back to back until the flag is seen, so they interleave with the main thread's
  // calls at arbitrary points. The three blocks after the flag still run commands that were queued
  // last.
  std::thread audio([&] {
    while (!done.load(std::memory_order_acquire)) device()->renderBlocks(1);
    device()->renderBlocks(3);
  });
  {
    // The player lives in this inner scope so that it is destroyed while the other thread is still
    // rendering.
    sound::KeysoundPlayer player;
    player.setVolume(100);
    for (int round = 0; round < kRounds; ++round) {
      std::vector<std::shared_ptr<sound::SoundBuffer>> sounds;
      for (int i = 0; i < kSounds; ++i) {
        auto buffer = std::make_shared<ThreadNotingBuffer>();
        // All 480 buffers are initialized from this one image, which stays alive to the end of the
        // test.
        buffer->initialize(const_cast<unsigned char*>(image.data()), static_cast<int>(image.size()));
        sounds.push_back(buffer);
      }
      player.load(sound::KeysoundBank::create(std::move(sounds)));  // the last bank's mixer is dropped
      auto music = sound::SoundSource::create(makeConstant(0, 48000));
      std::vector<sound::keysound_cue_t> cues;
      // Cues lie 3 ms apart and every third one has lane -1: i = 8 gives 24 ms, sound 8, lane 1.
      for (int i = 0; i < 60; ++i) cues.push_back({i * 3, i % kSounds, i % 3 == 0 ? -1 : i % 7});
      player.scheduleCues(cues, music, 480);
      music->play(false);
      // Seeks fall at i = 0, 13, 26 and 39, so the one at 26 comes between the music's stop and
      // its resume.
      for (int i = 0; i < 40; ++i) {
        player.playNote(i % kSounds, i % 7, i % 384);
        if (i == 25) music->stop();
        if (i == 30) music->resume();
        if (i % 13 == 0) music->setTime(i);
        if (i == 35) player.stop();
        (void)player.getMixer()->getActiveVoices();
        if (i % 8 == 0) freeSwept();
        std::this_thread::yield();
      }
    }
  }
  done.store(true, std::memory_order_release);
  audio.join();
  // Only the main thread renders from here on. Freeing and mixing alternate until the pool is
  // empty, and the limit of 100 blocks turns a node that never leaves into a failed check rather
  // than a hang.
  for (int block = 0; block < 100 && sound::SoundNodePool::getInstance()->getNodeCount() > 0; ++block) {
    freeSwept();
    mix();
  }
  freeSwept();
  EXPECT_EQ(ThreadNotingBuffer::freedElsewhere.load(), 0);
  EXPECT_EQ(ThreadNotingBuffer::freedOnMain.load(), kRounds * kSounds);
  EXPECT_EQ(rootChildren(), 0u);
}
