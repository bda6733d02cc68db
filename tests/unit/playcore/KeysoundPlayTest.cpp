// KeysoundPlayTest.cpp: a keysounded BMS chart of the local library played by hand through
// the real play scene on the virtual sound clock, its output recorded and listened to: the
// notes hit sound their own keysounds (and not the game's judge sounds), the notes let pass
// stay silent, the background sounds on time whatever the player does, and a note without a
// sound of its own plays nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "LibraryPlayFixture.h"
#include "base/Scene.h"
#include "library/LibraryImporter.h"
#include "library/LibraryIndex.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "scenes/game/GamePlayEnvironment.h"
#include "scenes/game/GameScene.h"
#include "scenes/game/Judge.h"
#include "scenes/game/PlayData.h"
#include "scenes/game/PlayKeysounds.h"
#include "sound/Sound.h"
#include "sound/SoundDeviceVirtual.h"
#include "support/DataSingletons.h"
#include "support/SoundOnsets.h"
#include "support/TestPaths.h"
#include "support/WavImage.h"

namespace fs = std::filesystem;

namespace playcore_test {

namespace {

constexpr int kRate = 48000;
constexpr int64_t kLeadMs = MusicGameData::LEAD_IN_MS;  // the play's silence before the music

std::vector<uint8_t> decayingTone(double hz, double seconds) {
  std::vector<int16_t> samples;
  for (int f = 0; f < static_cast<int>(seconds * kRate); ++f) {
    const double t = static_cast<double>(f) / kRate;
    samples.push_back(static_cast<int16_t>(9000 * std::exp(-5 * t / seconds) * std::cos(2 * M_PI * hz * t)));
  }
  const auto image = testing_support::makeWavImage(1, kRate, samples);
  return {image.begin(), image.end()};
}

class KeysoundPlayTest : public LibraryPlayFixture {
 protected:
  // The fixture's bells stand as the judge sounds: one that rang would show in the output.
  void SetUp() override {
    LibraryPlayFixture::SetUp();
    const std::string set = _dir + "/walk";
    fs::copy(testing_support::dataPath("library_keysounds/walk"), set);
    ASSERT_TRUE(writeFile(set + "/kick.wav", decayingTone(80, 0.10)));
    ASSERT_TRUE(writeFile(set + "/snare.wav", decayingTone(300, 0.08)));
    ASSERT_TRUE(writeFile(set + "/hat.wav", decayingTone(3000, 0.03)));
    ASSERT_TRUE(writeFile(set + "/bass.wav", decayingTone(110, 0.15)));
    ASSERT_NO_FATAL_FAILURE(importSet(set, 2));
  }

  GameScene* load() { return LibraryPlayFixture::load(DIFFICULTY_NORMAL, false); }
  // Frames until the play clock reaches music time ms; the output frame of music time 0.
  void playTo(GameScene* game, int64_t ms) {
    while (game->getCurrentTime() < ms + kLeadMs && game->getState() == GameScene::State::PLAYING) frame();
  }
  sound::SoundDeviceVirtual* device() { return sound::Sound::getInstance()->getVirtualDevice(); }
};

}  // namespace

// walk_7.bme's sounds (tests/e2e/KeysoundPlayTest.cpp works the times out), in music ms:
//   lane 0 hats at 0, 500, 1000, 1400    background kick 250, snare 1200
//   lane 1 hats at 1800, 2200           lane 2 bass long 3400-4200, lane 6 bass long 3800-4450
//   lane 3 at 4325 has no sound         lane 4 snare 4700, lane 5 kick 5200
//   background hats (the scratch) 4950, 5450
// Played: lane 0 at 0 and 1000, the lane 2 long note, the soundless lane 3 note; the rest passes.
TEST_F(KeysoundPlayTest, HitNotesSoundTheirOwnKeysoundsAndMissedOnesStaySilent) {
  GameScene* game = load();
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->getState(), GameScene::State::READY) << _refusal;
  ASSERT_NE(game->getKeysounds(), nullptr);
  EXPECT_TRUE(game->getKeysounds()->hasSounds());
  // The background is on the music's clock from the start: kick, snare and the scratch's hats.
  std::vector<int64_t> scheduled;
  for (const auto& cue : game->getKeysounds()->getScheduled()) scheduled.push_back(cue.timeMs - kLeadMs);
  EXPECT_EQ(scheduled, (std::vector<int64_t>{250, 1200, 4950, 5450}));

  const std::string path = _dir + "/played.wav";
  ASSERT_TRUE(device()->startWavOutput(path));
  const int64_t recordStart = device()->getBlockCount();
  for (int i = 0; i < 600 && game->getState() != GameScene::State::PLAYING; ++i) frame();
  ASSERT_EQ(game->getState(), GameScene::State::PLAYING);
  // The music source starts at the block after the telop's end: its frame 0 is here.
  const int64_t musicStart = (device()->getBlockCount() - recordStart) * 384;
  auto tap = [&](int id, int lane, int64_t ms, int64_t releaseMs) {
    playTo(game, ms);
    touch(engine::TouchPhase::Began, {onLane(id, lane)});
    if (releaseMs > ms) playTo(game, releaseMs); else frame();
    touch(engine::TouchPhase::Ended, {onLane(id, lane)});
  };
  tap(1, 0, 0, 0);
  tap(2, 0, 1000, 1000);
  tap(3, 2, 3400, 4200);
  tap(4, 3, 4325, 4325);
  for (int i = 0; i < 60 * 10 && _left.empty(); ++i) frame();
  device()->stopWavOutput();
  EXPECT_EQ(_left, "result");
  const PlayData* result = PlayData::getInstance();
  EXPECT_EQ(result->getPerfectCount() + result->getGreatCount(), 5);  // four heads and a long note's end
  EXPECT_EQ(result->getMissCount(), 8);

  testing_support::wav_t wav;
  ASSERT_TRUE(testing_support::readWav(path, &wav));
  const int64_t zero = musicStart + kLeadMs * kRate / 1000;  // the music's 0 ms in the file
  auto frameOf = [&](int64_t ms) { return zero + ms * kRate / 1000; };
  const auto onsets = testing_support::findOnsets(wav, 64, kRate / 50);
  auto onsetNear = [&](int64_t ms, int64_t lateMs) {
    return std::any_of(onsets.begin(), onsets.end(),
                       [&](int64_t o) { return o >= frameOf(ms) && o <= frameOf(ms + lateMs); });
  };
  // The background on its frames exactly; hits at the block after the frame that judged them.
  for (int64_t ms : {250, 1200, 4950, 5450}) EXPECT_TRUE(onsetNear(ms, 0)) << "background at " << ms;
  for (int64_t ms : {0, 1000, 3400}) EXPECT_TRUE(onsetNear(ms, 30)) << "hit at " << ms;
  for (int64_t ms : {500, 1400, 1800, 2200, 3800, 4325, 4700, 5200}) {
    EXPECT_LE(testing_support::peakOf(wav, frameOf(ms) - kRate / 100, frameOf(ms) + kRate / 10), 64)
        << "silent note at " << ms;
  }
  game->removeFromParent();
}

}  // namespace playcore_test
