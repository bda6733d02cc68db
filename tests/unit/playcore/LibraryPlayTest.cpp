// LibraryPlayTest.cpp: a music of the local library through the real play scene and the
// game's own environment: imported from a set of our own (MP3 audio, two 7-key charts),
// autoplayed on the virtual sound clock to a perfect full combo on both difficulties with
// no content server; and refused with the file's name once its audio is gone.
#include <gtest/gtest.h>

#include <filesystem>

#include "LibraryPlayFixture.h"
#include "scenes/game/GameScene.h"
#include "scenes/game/PlayData.h"
#include "support/ChartSetMaker.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;

namespace playcore_test {

namespace {

class LibraryPlayTest : public LibraryPlayFixture {
 protected:
  void SetUp() override {
    LibraryPlayFixture::SetUp();
    const auto mp3 = testing_support::makeToneMp3(_dir, 4);
    ASSERT_FALSE(mp3.empty()) << "lame is needed to make the MP3 audio";
    const std::string set = _dir + "/set.osz";
    ASSERT_TRUE(writeFile(set, testing_support::makeTestSet(mp3)));
    ASSERT_NO_FATAL_FAILURE(importSet(set, 2));
  }

  // The autoplayed play of the difficulty, once it has loaded (or was refused).
  GameScene* load(DIFFICULTY difficulty) { return LibraryPlayFixture::load(difficulty, true); }
  // Frames until the play has left for the next screen (at most 30 s of play).
  void runToEnd(GameScene* game) {
    for (int i = 0; i < 60 * 30 && _left.empty() && game->getState() != GameScene::State::FAILED; ++i) frame();
  }
};

}  // namespace

TEST_F(LibraryPlayTest, BothChartsAutoplayToAPerfectFullComboWithoutAServer) {
  struct Case {
    DIFFICULTY difficulty;
    int notes;  // a long note counts twice
  } cases[] = {{DIFFICULTY_NORMAL, 9}, {DIFFICULTY_HARD, 24}};
  for (const Case& c : cases) {
    _left.clear();
    GameScene* game = load(c.difficulty);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->getState(), GameScene::State::READY) << _refusal;
    // Behind the package's second of silence: the first note (500 ms into the music) at 1500,
    // and the audio one second longer than the file's.
    const auto& data = game->getMusicGameData();
    EXPECT_EQ(SequenceData::valueOf((**data->getSequenceData()->getEventList(c.difficulty)).front(), SEQ_VALUE_TIME),
              1500);
    EXPECT_NEAR(data->getBgmSource()->getBuffer()->getSampleLength() - 48000, _music.lengthMs * 48, 48);
    runToEnd(game);
    EXPECT_EQ(_left, "result") << "difficulty " << c.difficulty;
    const PlayData* result = PlayData::getInstance();
    EXPECT_EQ(result->getResult(), RESULT_PFC) << "difficulty " << c.difficulty;
    EXPECT_EQ(result->getNotes(), c.notes);
    EXPECT_EQ(result->getPerfectCount(), c.notes);
    game->removeFromParent();
  }
  EXPECT_EQ(_refusal, "");
}

TEST_F(LibraryPlayTest, AMusicWhoseAudioIsGoneIsRefusedNamingTheFile) {
  fs::remove(_music.filesFolder() + _music.audioFile);
  GameScene* game = load(DIFFICULTY_NORMAL);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->getState(), GameScene::State::FAILED);
  EXPECT_EQ(_refusal.rfind(MusicGameData::LOCAL_FILES_UNUSABLE, 0), 0u) << _refusal;
  EXPECT_NE(_refusal.find(_music.audioFile), std::string::npos) << _refusal;
  EXPECT_EQ(_left, "");
}

}  // namespace playcore_test
