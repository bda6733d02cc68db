// KeysoundSequenceTest.cpp: two bars of a keysounded beat (background kick, snare and bass,
// autoplayed hi-hat notes) written from the virtual device to keysound-sequence.wav in the
// build tree, to be listened to; every sound starts on its own sample of the file.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SoundTestSupport.h"
#include "sound/KeysoundPlayer.h"
#include "support/TestPaths.h"

using namespace sound_test;

namespace {

constexpr int kRate = 48000;

// A mono sound of seconds whose frame f at time t is shape(t), first sample never zero.
template <typename Shape>
std::shared_ptr<sound::SoundBuffer> synth(double seconds, Shape shape) {
  std::vector<int16_t> s;
  const int frames = static_cast<int>(seconds * kRate);
  for (int f = 0; f < frames; ++f) s.push_back(static_cast<int16_t>(shape(static_cast<double>(f) / kRate)));
  return makePcm(s, 1);
}

double noise() {
  static uint32_t seed = 7;
  seed = seed * 1664525u + 1013904223u;
  return static_cast<double>(seed >> 8) / (1 << 23) - 1.0;
}

}  // namespace

class KeysoundSequenceTest : public SoundEngineTest {};

TEST_F(KeysoundSequenceTest, BeatIsWrittenWithEverySoundOnItsSample) {
  enum { KICK, SNARE, HAT, BASS_LOW, BASS_HIGH };
  auto bank = sound::KeysoundBank::create({
      synth(0.15, [](double t) { return 20000 * std::exp(-t * 25) * std::cos(2 * M_PI * (45 + 90 * std::exp(-t * 40)) * t); }),
      synth(0.12, [](double t) { return (7000 * noise() + 5000 * std::cos(2 * M_PI * 190 * t)) * std::exp(-t * 30) + 1; }),
      synth(0.04, [](double t) { return 4000 * (noise() - noise()) * std::exp(-t * 90) + 1; }),
      synth(0.18, [](double t) { return 7000 * std::sin(2 * M_PI * 55 * t) * std::exp(-t * 12) + 1; }),
      synth(0.18, [](double t) { return 7000 * std::sin(2 * M_PI * 82.4 * t) * std::exp(-t * 12) + 1; }),
  });
  ASSERT_EQ(bank->getLoadedCount(), 5);
  // 150 BPM: a beat is 400 ms, each sound ends before the next one starts.
  std::vector<sound::keysound_cue_t> cues;
  for (int beat = 0; beat < 8; ++beat) {
    const int64_t at = 400 * beat;
    if (beat % 2 == 0) {
      cues.push_back({at, KICK, -1});
      cues.push_back({at, beat % 4 == 0 ? BASS_LOW : BASS_HIGH, 0});  // a bass lane: each note cuts the last
    } else {
      cues.push_back({at, SNARE, -1});
    }
    cues.push_back({at + 200, HAT, 3});  // autoplayed notes of lane 3
  }
  constexpr int64_t kMusicStartFrame = kRate / 2;  // half a second of silence first
  auto music = sound::SoundSource::create(makeConstant(0, 4 * kRate));
  sound::KeysoundPlayer player;
  player.load(bank);
  player.scheduleCues(cues, music, kMusicStartFrame);

  const std::string path = testing_support::buildPath("keysound-sequence.wav");
  ASSERT_TRUE(device()->startWavOutput(path));
  music->play(false);  // the first block written is the music's frame 0
  mix(4 * kRate / kBlockFrames);
  device()->stopWavOutput();

  std::vector<int16_t> file;
  int channels = 0, rate = 0;
  ASSERT_TRUE(loadWavWithSdl(path, &file, &channels, &rate));
  ASSERT_EQ(channels, 2);
  ASSERT_EQ(rate, kRate);
  for (const auto& cue : cues) {
    const size_t frame = static_cast<size_t>(kMusicStartFrame + cue.timeMs * kRate / 1000);
    SCOPED_TRACE(testing::Message() << "sound " << cue.sound << " at " << cue.timeMs << " ms");
    ASSERT_LT(2 * frame + 1, file.size());
    EXPECT_EQ(file[2 * frame - 2], 0);
    EXPECT_EQ(file[2 * frame - 1], 0);
    EXPECT_NE(file[2 * frame], 0);
    EXPECT_NE(file[2 * frame + 1], 0);
  }
}
