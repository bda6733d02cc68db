// LibraryPlayTest.cpp: a music of the local library through the real play scene and the
// game's own environment: imported from a set of our own (MP3 audio, two 7-key charts),
// autoplayed on the virtual sound clock to a perfect full combo on both difficulties with
// no content server; and refused with the file's name once its audio is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "PlayCoreSupport.h"
#include "base/Scene.h"
#include "library/LibraryImporter.h"
#include "library/LibraryIndex.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "scenes/game/GamePlayEnvironment.h"
#include "scenes/game/GameScene.h"
#include "scenes/game/PlayData.h"
#include "support/ChartSetMaker.h"
#include "support/DataSingletons.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;

namespace playcore_test {

namespace {

class LibraryPlayTest : public PlayCoreTest {
 protected:
  void SetUp() override {
    PlayCoreTest::SetUp();
    testing_support::releaseDataSingletons();
    ASSERT_TRUE(engine::KeyValueStore::getInstance()->open(_dir + "/store.db"));
    fs::create_directories(_dir + "/se/parts/se/standard");
    for (const char* grade : {"perfect", "great", "good"}) {
      fs::copy_file("/usr/share/sounds/freedesktop/stereo/bell.oga", _dir + "/se/parts/se/standard/" + grade + ".ogg");
    }
    auto* files = engine::FileUtils::getInstance();
    _savedPaths = files->getSearchPaths();
    files->setSearchPaths({testing_support::dataPath("hud/skin/"), testing_support::dataPath("skin/"), _dir + "/se/"});
    // The game's environment, on an address where no server answers.
    _env = std::make_shared<GamePlayEnvironment>(
        "https://127.0.0.1:9/", [this](const std::string& next) { _left = next; },
        [this](const std::string& reason) { _refusal = reason; });
    GameScene::setEnvironment(_env);

    const auto mp3 = testing_support::makeToneMp3(_dir, 4);
    ASSERT_FALSE(mp3.empty()) << "lame is needed to make the MP3 audio";
    const std::string set = _dir + "/set.osz";
    ASSERT_TRUE(writeFile(set, testing_support::makeTestSet(mp3)));
    library::LibraryIndex index;
    ASSERT_TRUE(index.open(_dir));
    library::LibraryImporter importer(&index, {}, nullptr);
    ASSERT_EQ(importer.importPaths({set}).importedCharts, 2);
    const auto musics = index.listMusics();
    ASSERT_EQ(musics.size(), 1u);
    _music = musics[0];
  }
  void TearDown() override {
    GameScene::waitForLoaders(5000);
    GameScene::setEnvironment(nullptr);
    PlayCoreTest::TearDown();
    engine::FileUtils::getInstance()->setSearchPaths(_savedPaths);
    testing_support::releaseDataSingletons();
    engine::KeyValueStore::getInstance()->close();
  }

  // The autoplayed play of the difficulty, once it has loaded (or was refused).
  GameScene* load(DIFFICULTY difficulty) {
    PlayData::getInstance()->setMusicId(_music.id);
    PlayData::getInstance()->setDifficulty(difficulty);
    GameScene* game = GameScene::create();
    if (!game) return nullptr;
    _scene->addChild(game);
    game->setAutoPlay(0);
    for (int i = 0; i < 5000 && game->getState() == GameScene::State::LOADING; ++i) {
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the loader runs on its own thread
    }
    return game;
  }
  // Frames until the play has left for the next screen (at most 30 s of play).
  void runToEnd(GameScene* game) {
    for (int i = 0; i < 60 * 30 && _left.empty() && game->getState() != GameScene::State::FAILED; ++i) frame();
  }

  std::shared_ptr<GamePlayEnvironment> _env;
  std::vector<std::string> _savedPaths;
  library::library_music_t _music;
  std::string _left;
  std::string _refusal;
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
