// PlayScreenshotTest.cpp: a whole play scene on a demo package with the game's
// play field and each skin theme, played by autoplay on the virtual clock and
// drawn offscreen mid-play. The frames are kept in the build tree to look at.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <chrono>
#include <thread>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "base/Scene.h"
#include "data/MusicInfo.h"
#include "data/PartsInfo.h"
#include "data/PlayerSettings.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "platform/NativeBridgeAndroid.h"
#include "render/Renderer.h"
#include "render/SceneDrawer.h"
#include "render/WidgetDrawing.h"
#include "scenes/game/GamePlayEnvironment.h"
#include "scenes/game/GamePlayField.h"
#include "scenes/game/GameScene.h"
#include "scenes/game/IOController.h"
#include "scenes/game/PlayData.h"
#include "sound/Sound.h"
#include "sound/SoundCommandManager.h"
#include "sound/SoundDeviceVirtual.h"
#include "sound/SoundNodePool.h"
#include "support/SurfaceCompare.h"
#include "support/TestPaths.h"

namespace {

const char* const kTypes[] = {"note", "road", "gauge", "score", "combo", "button", "flytext", "bg",
                              "judge_effect", "bar", "judge_line", "telop"};

std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game's environment with the first demo music, its package read from the
// build's content tree instead of fetched.
class DemoEnvironment : public GamePlayEnvironment {
 public:
  explicit DemoEnvironment(PlayEnvironment::music_t music)
      : GamePlayEnvironment("", [this](const std::string& next) { left = next; },
                            [this](const std::string& reason) { refused = reason; }),
        _music(std::move(music)) {
  }
  bool findMusic(int id, music_t* out) override {
    if (id != _music.id) return false;
    *out = _music;
    return true;
  }
  void download(const std::string& path, BodyCallback done) override {
    _body = readBytes(testing_support::buildPath("content/" + path));
    engine::MainThreadQueue::getInstance().post([this, done]() { done(_body.empty() ? nullptr : &_body); });
  }
  std::string left;
  std::string refused;

 private:
  PlayEnvironment::music_t _music;
  std::vector<uint8_t> _body;
};

class PlayScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string catalogue = testing_support::buildPath("content/configs/configs.json");
    if (!std::filesystem::exists(catalogue) ||
        !std::filesystem::exists(testing_support::buildPath("Resources/parts/skin/file_list.json"))) {
      GTEST_SKIP() << "the build has not generated its content";
    }
    rapidjson::Document doc;
    const std::vector<uint8_t> text = readBytes(catalogue);
    doc.Parse(reinterpret_cast<const char*>(text.data()), text.size());
    ASSERT_TRUE(doc.IsObject() && doc["musics"].IsArray() && !doc["musics"].Empty());
    const auto& m = doc["musics"][0];
    music.id = m["id"].GetInt();
    music.hashData = m["hash_data"].GetString();
    music.md5 = m["md5"].GetString();
    music.bfKey = m["bf_key"].GetString();

    dir = testing_support::makeTempDir("play_screenshot");
    engine::setLogQuiet(true);
    NativeBridgeAndroid::setFileEnabled(false);
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(dir + "/");
    files->setSearchPaths({testing_support::buildPath("Resources/")});
    ASSERT_TRUE(engine::KeyValueStore::getInstance()->open(dir + "/store.db"));
    sound_info_t format{48000, 16, 2};
    ASSERT_EQ(sound::Sound::getInstance()->initialize(&format, sound::E_SOUND_DEVICE_VIRTUAL), 0);
    sound::Sound::getInstance()->getVirtualDevice()->renderBlocks(1);
    engine::RendererConfig config;
    config.headless = true;
    ASSERT_TRUE(renderer.init(config));
    engine::WidgetDrawing::install(drawer);
  }

  void TearDown() override {
    GameScene::waitForLoaders(5000);
    engine::Director::getInstance()->end();
    engine::AutoreleasePool::getInstance().drain();
    drawer.uninstall();
    GameScene::setEnvironment(nullptr);
    sound::Sound::getInstance()->finalize();
    sound::SoundNodePool::releaseInstance();
    sound::Sound::releaseInstance();
    sound::SoundCommandManager::releaseInstance();
    PartsInfo::releaseInstance();
    PlayerSettings::releaseInstance();
    MusicInfo::releaseInstance();
    engine::KeyValueStore::destroyInstance();
    engine::FileUtils::destroyInstance();
    engine::setLogQuiet(false);
  }

  static void frame() {
    sound::Sound::getInstance()->getVirtualDevice()->renderForMicroseconds(1000000 / 60);
    engine::Director::getInstance()->mainLoop(1.0f / 60);
  }

  // Plays the theme's skin until playTimeMs of play time and returns that frame (RGBA32, ours to free).
  SDL_Surface* playUntil(int themeIndex, int64_t playTimeMs) {
    for (size_t p = 0; p < std::size(kTypes); ++p) {
      PlayerSettings::getInstance()->setSkinParam(kTypes[p], (themeIndex + 1) * 100 + static_cast<int>(p) + 1);
    }
    auto env = std::make_shared<DemoEnvironment>(music);
    GameScene::setEnvironment(env);
    PlayData::getInstance()->setMusicId(music.id);
    PlayData::getInstance()->setDifficulty(DIFFICULTY_HARD);
    engine::Director* director = engine::Director::getInstance();
    director->end();
    director->runWithScene(GameScene::createScene());
    frame();
    GameScene* game = GameScene::getInstance();
    EXPECT_NE(game, nullptr);
    if (!game) return nullptr;
    game->setAutoPlay(0);
    for (int i = 0; i < 20000 && game->getState() == GameScene::State::LOADING; ++i) {
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the loader runs on its own thread
    }
    EXPECT_EQ(env->refused, "");
    for (int i = 0; i < 20000 && game->getState() == GameScene::State::READY; ++i) frame();
    EXPECT_EQ(game->getState(), GameScene::State::PLAYING);
    for (int i = 0; i < 20000 && game->getCurrentTime() < playTimeMs; ++i) frame();
    // Autoplay's verdicts reach the drawn field: the HUD counts, the road carries objects.
    EXPECT_NE(dynamic_cast<GamePlayField*>(game->getPlayField()), nullptr);
    IOController* io = nullptr;
    for (engine::Node* child : game->getChildren()) {
      if (auto* found = dynamic_cast<IOController*>(child)) io = found;
    }
    EXPECT_NE(io, nullptr);
    if (io) {
      EXPECT_GT(io->getTargetScore(), 0);
      EXPECT_TRUE(io->getComboNode()->isVisible());
    }
    drawer.install(*director);  // only the frame to look at is drawn
    frame();
    drawer.uninstall();
    return renderer.readFrame();
  }

  PlayEnvironment::music_t music;
  std::string dir;
  engine::Renderer renderer;
  engine::SceneDrawer drawer{renderer};
};

}  // namespace

TEST_F(PlayScreenshot, MidPlayOfADemoMusicInBothThemes) {
  SDL_Surface* standard = playUntil(0, 20000);
  ASSERT_NE(standard, nullptr);
  IMG_SavePNG(standard, testing_support::buildPath("play-screenshot-standard.png").c_str());
  SDL_Surface* crystal = playUntil(1, 20000);
  ASSERT_NE(crystal, nullptr);
  IMG_SavePNG(crystal, testing_support::buildPath("play-screenshot-crystal.png").c_str());
  EXPECT_GT(testing_support::differingPixelFraction(standard, crystal), 0.3);
  SDL_FreeSurface(standard);
  SDL_FreeSurface(crystal);
}
