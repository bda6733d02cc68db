// LibraryPlayFixture.cpp: the environment of a local music's play, and its import and load.
#include "LibraryPlayFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/Scene.h"
#include "library/LibraryImporter.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "scenes/game/PlayData.h"
#include "support/DataSingletons.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;

namespace playcore_test {

// Gives a local music's play its store, judge sounds, search paths and environment, then imports a
// set and loads the play frame by frame. importSet must run before load, because load takes the
// music id from the _music that importSet fills. The environment's two callbacks write _left and
// _refusal, from which a test learns how the play ended or why it never began.
void LibraryPlayFixture::SetUp() {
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
  _env = std::make_shared<GamePlayEnvironment>(
      "https://127.0.0.1:9/", [this](const std::string& next) { _left = next; },
      [this](const std::string& reason) { _refusal = reason; });
  GameScene::setEnvironment(_env);
}

void LibraryPlayFixture::TearDown() {
  // Loader threads get up to five seconds to finish before the environment and the engine are
  // taken away.
  GameScene::waitForLoaders(5000);
  GameScene::setEnvironment(nullptr);
  PlayCoreTest::TearDown();
  engine::FileUtils::getInstance()->setSearchPaths(_savedPaths);
  testing_support::releaseDataSingletons();
  engine::KeyValueStore::getInstance()->close();
}

void LibraryPlayFixture::importSet(const std::string& path, int charts) {
  library::LibraryIndex index;
  ASSERT_TRUE(index.open(_dir));
  library::LibraryImporter importer(&index, {}, nullptr);
  // The count is of charts, not of files: one set holding two charts must give 2.
  ASSERT_EQ(importer.importPaths({path}).importedCharts, charts);
  const auto musics = index.listMusics();
  ASSERT_FALSE(musics.empty());
  _music = musics[0];
}

GameScene* LibraryPlayFixture::load(DIFFICULTY difficulty, bool autoplay) {
  PlayData::getInstance()->setMusicId(_music.id);
  PlayData::getInstance()->setDifficulty(difficulty);
  GameScene* game = GameScene::create();
  if (!game) return nullptr;
  _scene->addChild(game);
  if (autoplay) game->setAutoPlay(0);
  // Bounded to 5000 frames, each with a short sleep. A play still loading after that is returned
  // as it is, so callers check its state.
  for (int i = 0; i < 5000 && game->getState() == GameScene::State::LOADING; ++i) {
    frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the loader runs on its own thread
  }
  return game;
}

}  // namespace playcore_test
