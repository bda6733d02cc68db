// KeysoundMixerTest.cpp: keysound voices on the virtual device: cues on their exact clock
// frame in either mixing order, sounds across blocks, the sum saturated once, stealing,
// lane cuts, pause and seek with the music, and played notes at the right block.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "SoundTestSupport.h"
#include "sound/KeysoundMixer.h"
#include "sound/KeysoundPlayer.h"

using namespace sound_test;
using sound::KeysoundBank;
using sound::KeysoundMixer;
using sound::KeysoundVoices;
using sound::SoundSource;

namespace {

using Cues = std::vector<KeysoundMixer::cue_t>;

std::shared_ptr<sound::SoundBuffer> constant(int16_t value, int frames) { return makeConstant(value, frames); }

// Frame f holds base + f in both channels: any skipped or repeated frame shows.
std::shared_ptr<sound::SoundBuffer> ramp(int frames, int base = 1) {
  std::vector<int16_t> s;
  for (int f = 0; f < frames; ++f) s.insert(s.end(), 2, static_cast<int16_t>(base + f));
  return makePcm(s, 2);
}

std::shared_ptr<const KeysoundBank> bankOf(std::vector<std::shared_ptr<sound::SoundBuffer>> sounds) {
  return KeysoundBank::create(std::move(sounds));
}

// A music of silence: a clock whose own samples add nothing.
std::shared_ptr<SoundSource> silentMusic(int frames = 5 * 48000) { return SoundSource::create(makeConstant(0, frames)); }

}  // namespace

class KeysoundTest : public SoundEngineTest {
 protected:
  // Renders count blocks onto the end of the captured stream.
  void capture(int count = 1) {
    for (int i = 0; i < count; ++i) {
      const int16_t* block = mix();
      stream_.insert(stream_.end(), block, block + 2 * kBlockFrames);
    }
  }
  int64_t frames() const { return static_cast<int64_t>(stream_.size() / 2); }
  int16_t at(int64_t frame) const { return stream_[static_cast<size_t>(2 * frame)]; }
  int16_t rightAt(int64_t frame) const { return stream_[static_cast<size_t>(2 * frame + 1)]; }
  // The first frame at or after from whose left sample is not zero; -1 when none.
  int64_t firstSounding(int64_t from = 0) const {
    for (int64_t f = from; f < frames(); ++f) {
      if (at(f) != 0) return f;
    }
    return -1;
  }
  // Music and mixer queued so that both join in the next block, in the order asked for;
  // the stream then starts at the music's frame 0.
  std::shared_ptr<KeysoundMixer> startWithMusic(const std::shared_ptr<SoundSource>& music,
                                                std::shared_ptr<const KeysoundBank> bank, Cues cues,
                                                bool mixerFirst = true, int voices = KeysoundMixer::DEFAULT_VOICES) {
    if (!mixerFirst) music->play(false);
    auto mixer = KeysoundMixer::create(std::move(bank), voices);
    mixer->setSchedule(std::move(cues), music);
    if (mixerFirst) music->play(false);
    return mixer;
  }

  std::vector<int16_t> stream_;  // interleaved stereo, as rendered
};

// A cue's whole sound lands on its clock frame, whichever of the music and the keysound
// mixer the root mixes first, also when it starts on, just before or after a block edge.
TEST_F(KeysoundTest, CueSoundsFromItsExactClockFrame) {
  constexpr int kLength = 1000;  // spans three blocks
  for (bool mixerFirst : {true, false}) {
    for (int64_t cueFrame : {0, 1, 380, 383, 384, 385, 767, 1000, 48000 + 123}) {
      SCOPED_TRACE(testing::Message() << "cue at " << cueFrame << (mixerFirst ? ", mixer first" : ", music first"));
      stream_.clear();
      auto music = silentMusic();
      auto mixer = startWithMusic(music, bankOf({ramp(kLength, 100)}), {{cueFrame, 0, -1}}, mixerFirst);
      capture(static_cast<int>((cueFrame + kLength) / kBlockFrames + 2));
      ASSERT_EQ(firstSounding(), cueFrame);
      for (int f = 0; f < kLength; ++f) {
        ASSERT_EQ(at(cueFrame + f), 100 + f) << "frame " << f << " of the sound";
        ASSERT_EQ(rightAt(cueFrame + f), 100 + f);
      }
      EXPECT_EQ(firstSounding(cueFrame + kLength), -1);
      EXPECT_EQ(mixer->getActiveVoices(), 0);
    }
  }
}

TEST_F(KeysoundTest, PlayerPlacesCuesAfterTheMusicStart) {
  auto music = silentMusic();
  sound::KeysoundPlayer player;
  player.load(bankOf({constant(500, 100), constant(600, 100)}));
  EXPECT_EQ(player.getMemoryBytes(), 2u * 100 * 4);
  // The music file's first sample sits 1000 frames into the source.
  player.scheduleCues({{5, 1, -1}, {0, 0, 3}}, music, 1000);
  music->play(false);
  capture(8);
  EXPECT_EQ(firstSounding(), 1000);
  EXPECT_EQ(at(1000), 500);
  EXPECT_EQ(firstSounding(1100), 1000 + 5 * 48);
  EXPECT_EQ(at(1000 + 5 * 48), 600);
}

// The keysound voices are summed in 32 bits and clipped once when they join the block,
// so opposite loud sounds cancel instead of clipping on the way.
TEST_F(KeysoundTest, VoicesAreSummedThenSaturatedOnce) {
  struct row_t {
    std::vector<int16_t> voices;
    int16_t music;
    int16_t expected;
  };
  const row_t rows[] = {
      {{30000, 30000, -30000}, 0, 30000},            // clipping after each add would give 2767
      {std::vector<int16_t>(64, 1000), 0, 32767},    // 64 voices at once
      {std::vector<int16_t>(64, -1000), 0, -32768},
      {{20000}, 20000, 32767},                       // with the music's own samples: clipped, never wrapped
      {{-12000, 2000}, 3000, -7000},
  };
  for (const row_t& row : rows) {
    SCOPED_TRACE(testing::Message() << row.voices.size() << " voices over " << row.music);
    stream_.clear();
    std::vector<std::shared_ptr<sound::SoundBuffer>> sounds;
    Cues cues;
    for (int16_t v : row.voices) {
      cues.push_back({10, static_cast<int>(sounds.size()), -1});
      sounds.push_back(constant(v, 200));
    }
    auto music = SoundSource::create(makeConstant(row.music, 48000));
    auto mixer = startWithMusic(music, bankOf(sounds), cues);
    capture();
    EXPECT_EQ(at(9), row.music);
    EXPECT_EQ(at(10), row.expected);
    EXPECT_EQ(rightAt(209), row.expected);
    EXPECT_EQ(at(210), row.music);
    EXPECT_EQ(mixer->getActiveVoices(), 0);
    music->stop();
    mix();  // the music's last block, so the next row starts clean
  }
}

// Beyond the capacity a start fades the oldest voice out from its own first frame.
TEST_F(KeysoundTest, FullTableStealsTheOldestVoice) {
  // Values that add up to a unique sum say which voices sound.
  auto bank = bankOf({constant(1, 4000), constant(2, 4000), constant(4, 4000), constant(8, 4000), constant(16, 4000)});
  auto music = silentMusic();
  auto mixer = startWithMusic(music, bank, {{0, 0, -1}, {10, 1, -1}, {20, 2, -1}, {30, 3, -1}, {40, 4, -1}}, true, 4);
  capture();
  EXPECT_EQ(at(39), 1 + 2 + 4 + 8);
  EXPECT_EQ(at(40), 1 + 2 + 4 + 8 + 16);  // the oldest fades from here
  EXPECT_EQ(at(40 + KeysoundVoices::RELEASE_FRAMES), 2 + 4 + 8 + 16);
  EXPECT_EQ(mixer->getActiveVoices(), 4);
  EXPECT_EQ(mixer->getStolenVoices(), 1u);
}

TEST_F(KeysoundTest, FadingVoicesGiveWayOnlyWhenTheSparesRunOut) {
  auto bank = bankOf({constant(1000, 4000), constant(2000, 4000), constant(4000, 4000)});
  auto music = silentMusic();
  // One voice sounds at a time: the second fades the first, the third fades the second
  // while the first still fades, so the first's slot goes at once.
  auto mixer = startWithMusic(music, bank, {{0, 0, -1}, {10, 1, -1}, {20, 2, -1}}, true, 1);
  capture();
  EXPECT_EQ(at(10), 1000 + 2000);
  EXPECT_EQ(at(19), 1000 * (KeysoundVoices::RELEASE_FRAMES - 9) / KeysoundVoices::RELEASE_FRAMES + 2000);
  EXPECT_EQ(at(20), 2000 + 4000);
  EXPECT_EQ(at(20 + KeysoundVoices::RELEASE_FRAMES), 4000);
  EXPECT_EQ(mixer->getStolenVoices(), 2u);
}

// A lane's new sound fades its previous one out from its own first frame; other lanes and
// background cues ring on.
TEST_F(KeysoundTest, LaneSoundCutsOnlyItsOwnPreviousSound) {
  auto bank = bankOf({constant(4800, 4000), constant(1000, 4000), constant(7, 4000), constant(10, 4000)});
  auto music = silentMusic();
  auto mixer = startWithMusic(music, bank,
                              {{0, 0, 2}, {0, 2, -1}, {0, 3, 3}, {500, 1, 2},
                               {900, 1, 5}, {900, 0, 5}});  // the same frame on one lane: only the later sounds
  capture(4);
  EXPECT_EQ(at(499), 4800 + 7 + 10);
  EXPECT_EQ(at(500), 4800 + 1000 + 7 + 10);  // the fade starts at full
  const int fadeSteps = KeysoundVoices::RELEASE_FRAMES;
  for (int f = 1; f < fadeSteps; ++f) ASSERT_LT(at(500 + f), at(500 + f - 1)) << f;
  EXPECT_EQ(at(500 + fadeSteps), 1000 + 7 + 10);
  EXPECT_EQ(at(900), 1000 + 7 + 10 + 4800);
  EXPECT_EQ(mixer->getActiveVoices(), 4);
}

// A paused music holds every keysound where it stands; after the resume the stream is the
// unpaused one with the paused blocks put in.
TEST_F(KeysoundTest, PauseHoldsVoicesAndCuesWithTheMusic) {
  auto bank = bankOf({ramp(3000, 1), ramp(500, 20000)});
  const Cues cues{{100, 0, -1}, {2000, 1, 4}};
  auto reference = silentMusic();
  auto first = startWithMusic(reference, bank, cues);
  capture(12);
  const std::vector<int16_t> unpaused = stream_;
  first.reset();
  reference->stop();
  capture(2);

  stream_.clear();
  auto music = silentMusic();
  auto mixer = startWithMusic(music, bank, cues);
  capture(2);
  music->stop();  // runs in the next block, which the music still plays
  capture(1);
  const size_t before = stream_.size();
  capture(5);
  EXPECT_TRUE(std::all_of(stream_.begin() + static_cast<long>(before), stream_.end(), [](int16_t s) { return s == 0; }));
  EXPECT_EQ(mixer->getActiveVoices(), 1);
  music->resume();
  capture(9);
  stream_.erase(stream_.begin() + static_cast<long>(before), stream_.begin() + static_cast<long>(before) + 5 * 768);
  ASSERT_EQ(stream_.size(), unpaused.size());
  EXPECT_EQ(stream_, unpaused);
}

TEST_F(KeysoundTest, SeekMovesTheCuesWithTheMusic) {
  // A long background sound from frame 0 (as BMS often puts the whole music) and a short one later.
  auto bank = bankOf({ramp(30000, 1), constant(-5, 100)});
  auto music = silentMusic();
  auto mixer = startWithMusic(music, bank, {{0, 0, -1}, {20000, 1, -1}});
  capture(2);
  music->setPosition(10000);  // forward into the long sound
  capture(1);
  const int64_t seekedAt = 2 * kBlockFrames;
  EXPECT_EQ(at(seekedAt), 1 + 10000);  // it plays on from the same place as the music
  EXPECT_EQ(at(seekedAt + 383), 1 + 10383);
  capture(30);  // past clock frame 20000
  const int64_t shortAt = seekedAt + (20000 - 10000);
  EXPECT_EQ(at(shortAt - 1), 1 + 19999);
  EXPECT_EQ(at(shortAt), 1 + 20000 - 5);
  music->setPosition(0);  // back: both sound again from the start
  capture(1);
  const int64_t backAt = frames() - kBlockFrames;
  EXPECT_EQ(at(backAt), 1);
  EXPECT_EQ(at(backAt + 100), 101);
  music->setPosition(25000);  // past the short sound's end: it stays quiet
  capture(2);
  EXPECT_EQ(at(frames() - 2 * kBlockFrames), 1 + 25000);
  EXPECT_EQ(mixer->getActiveVoices(), 1);
}

TEST_F(KeysoundTest, HitSoundStartsInTheNextBlockAtItsOffset) {
  auto music = silentMusic();
  sound::KeysoundPlayer player;
  player.load(bankOf({constant(300, 100), nullptr}));
  player.scheduleCues({}, music, 0);
  music->play(false);
  capture(3);
  player.playNote(0, 1);
  player.playNote(1, 2);   // an index without a sound plays nothing
  player.playNote(-1, 3);  // nor a note without a sound of its own
  capture(1);
  EXPECT_EQ(firstSounding(), 3 * kBlockFrames);
  EXPECT_EQ(at(3 * kBlockFrames + 99), 300);
  EXPECT_EQ(at(3 * kBlockFrames + 100), 0);
  player.playNote(0, 1, 200);
  capture(1);
  EXPECT_EQ(firstSounding(4 * kBlockFrames), 4 * kBlockFrames + 200);
}

TEST_F(KeysoundTest, HitSoundWithoutAMusicPlaysAtOnce) {
  sound::KeysoundPlayer player;
  player.load(bankOf({constant(300, 100)}));
  capture(1);
  player.playNote(0, 0, 7);
  capture(1);
  EXPECT_EQ(firstSounding(), kBlockFrames + 7);
}

TEST_F(KeysoundTest, StopSilencesAtTheNextBlockAndForgetsTheCues) {
  auto music = silentMusic();
  sound::KeysoundPlayer player;
  player.load(bankOf({constant(300, 20000)}));
  player.scheduleCues({{0, 0, -1}, {1, 0, -1}}, music, 0);
  music->play(false);
  capture(1);
  EXPECT_EQ(at(47), 300);
  EXPECT_EQ(at(48), 600);
  player.stop();
  capture(1);
  EXPECT_EQ(firstSounding(kBlockFrames), -1);
  player.playNote(0, 0);  // the bank stays loaded
  capture(1);
  EXPECT_EQ(at(2 * kBlockFrames), 300);
}

TEST_F(KeysoundTest, DroppedPlayerLeavesTheMixAndFreesItsBankOnTheMainThread) {
  std::weak_ptr<const KeysoundBank> bank;
  {
    sound::KeysoundPlayer player;
    auto made = bankOf({constant(300, 48000)});
    bank = made;
    player.load(std::move(made));
    player.playNote(0, -1);
    capture(1);
    ASSERT_EQ(rootChildren(), 1u);
  }
  capture(1);  // still mixed; the sweep at its end takes the mixer out
  EXPECT_EQ(rootChildren(), 0u);
  capture(1);
  EXPECT_EQ(firstSounding(2 * kBlockFrames), -1);
  EXPECT_FALSE(bank.expired());  // swept, waiting for the main thread
  EXPECT_EQ(freeSwept(), 1u);
  EXPECT_TRUE(bank.expired());
}
