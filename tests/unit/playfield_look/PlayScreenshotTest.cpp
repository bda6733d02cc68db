// PlayScreenshotTest.cpp: a whole play scene on a demo package with the game's
// play field and each skin theme, played by autoplay on the virtual clock and
// drawn offscreen mid-play, and the judge line's lane marks found in the drawn
// frame at each tilt. The frames are kept in the build tree to look at.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <chrono>
#include <thread>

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
#include "scenes/game/GamePlayEnvironment.h"
#include "scenes/game/GamePlayField.h"
#include "scenes/game/GameScene.h"
#include "scenes/game/HitErrorMeter.h"
#include "scenes/game/IOController.h"
#include "scenes/game/Judge.h"
#include "scenes/game/PlayData.h"
#include "sound/Sound.h"
#include "sound/SoundCommandManager.h"
#include "sound/SoundDeviceVirtual.h"
#include "sound/SoundNodePool.h"
#include "support/SurfaceCompare.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"
#include "ui/WidgetDrawing.h"

namespace {

const char* const kTypes[] = {"note", "road", "gauge", "score", "combo", "button", "flytext", "bg",
                              "judge_effect", "bar", "judge_line", "telop"};

std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where the judge line's seven lane marks are drawn in a frame (RGBA32), in design units
// from the left, lane 0 first; empty when they are not found. The marks are the only
// narrow near-white strokes on rows through the middle of the field that come seven to a
// row, centred on the road's centre; on the line's own rows they merge with it. Each
// stroke leans with the perspective, so its centre is taken on the middle of its rows.
std::vector<float> judgeLineMarks(SDL_Surface* frame) {
  constexpr int kLanes = 7;
  constexpr int kMaxStrokeWidth = 20;
  const int w = frame->w;
  std::vector<int> rows;
  std::vector<std::array<float, kLanes>> centres;
  SDL_LockSurface(frame);
  for (int y = 0; y < frame->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(frame->pixels) + y * frame->pitch;
    auto white = [row](int x) { return std::min({row[4 * x], row[4 * x + 1], row[4 * x + 2]}) >= 200; };
    std::vector<float> found;
    bool narrow = true;
    // Inside the reach of the outer lanes (lane 0 is never left of x = 144): the background's
    // sparkles beside the road stay out.
    for (int x = w / 10; x < w - w / 10; ++x) {
      if (!white(x)) continue;
      const int start = x;
      while (x < w && white(x)) ++x;
      narrow = narrow && x - start <= kMaxStrokeWidth;
      found.push_back((static_cast<float>(start) + static_cast<float>(x)) / 2.0f);
    }
    if (found.size() != kLanes || !narrow || std::fabs(found[3] - static_cast<float>(w) / 2.0f) > 4.0f) continue;
    rows.push_back(y);
    centres.emplace_back();
    std::copy(found.begin(), found.end(), centres.back().begin());
  }
  SDL_UnlockSurface(frame);
  if (rows.size() < 4) return {};
  // Per lane, the least-squares line x(row) through the stroke, read at its middle row.
  const double middle = (rows.front() + rows.back()) / 2.0;
  std::vector<float> marks;
  for (int k = 0; k < kLanes; ++k) {
    double sy = 0, sx = 0, syy = 0, syx = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      sy += rows[i];
      sx += centres[i][k];
      syy += static_cast<double>(rows[i]) * rows[i];
      syx += rows[i] * static_cast<double>(centres[i][k]);
    }
    const double n = static_cast<double>(rows.size());
    const double slope = (n * syx - sy * sx) / (n * syy - sy * sy);
    const double x = sx / n + slope * (middle - sy / n);
    marks.push_back(static_cast<float>(x * 960.0 / w));
  }
  return marks;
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
    drawer.uninstall();
    testing_support::resetEngine();
    GameScene::setEnvironment(nullptr);
    sound::Sound::getInstance()->finalize();
    sound::SoundNodePool::releaseInstance();
    sound::Sound::releaseInstance();
    sound::SoundCommandManager::releaseInstance();
    PartsInfo::releaseInstance();
    PlayerSettings::releaseInstance();
    MusicInfo::releaseInstance();
    engine::setLogQuiet(false);
  }

  static void frame() {
    sound::Sound::getInstance()->getVirtualDevice()->renderForMicroseconds(1000000 / 60);
    engine::Director::getInstance()->mainLoop(1.0f / 60);
  }

  // Starts a play of the demo music with the theme's skin and runs it through the ready
  // telop; null when it does not reach the playing state.
  GameScene* startPlay(int themeIndex) {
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
    return game->getState() == GameScene::State::PLAYING ? game : nullptr;
  }

  // The frame drawn now (RGBA32, ours to free).
  SDL_Surface* drawFrame() {
    engine::Director* director = engine::Director::getInstance();
    drawer.install(*director);  // only the frame to look at is drawn
    frame();
    drawer.uninstall();
    return renderer.readFrame();
  }

  // Plays the theme's skin until playTimeMs of play time and returns that frame (RGBA32, ours to free).
  SDL_Surface* playUntil(int themeIndex, int64_t playTimeMs) {
    GameScene* game = startPlay(themeIndex);
    if (!game) return nullptr;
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
    return drawFrame();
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
  EXPECT_GT(testing_support::compareSurfaces(standard, crystal).fraction(), 0.3);
  SDL_FreeSurface(standard);
  SDL_FreeSurface(crystal);
}

// A touch must count for the lane it lands on: the drawn lanes sit where the judge
// tests them, at every tilt and from the lowest to the highest judge line.
TEST_F(PlayScreenshot, DrawnJudgeLineMarksLieOnTheJudgesLanes) {
  struct Case {
    int tilt;       // "ps_road_degree"
    int judgeLine;  // "ps_judgeline_pos"
  } cases[] = {{0, 120}, {1, 120}, {2, 120}, {3, 120},  {4, 120}, {5, 120}, {6, 120}, {7, 120},
               {8, 120}, {9, 120}, {10, 120}, {0, 20}, {0, 200}, {10, 20}, {10, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE("tilt " + std::to_string(c.tilt) + ", judge line " + std::to_string(c.judgeLine));
    PlayerSettings::getInstance()->setParam(PlayerSettings::ROAD_DEGREE, c.tilt);
    PlayerSettings::getInstance()->setParam(PlayerSettings::JUDGELINE_POS, c.judgeLine);
    ASSERT_NE(startPlay(0), nullptr);
    SDL_Surface* drawn = drawFrame();
    ASSERT_NE(drawn, nullptr);
    if (c.judgeLine == 120 && (c.tilt == 0 || c.tilt == 2 || c.tilt == 10)) {
      IMG_SavePNG(drawn, testing_support::buildPath("play-lanes-tilt" + std::to_string(c.tilt) + ".png").c_str());
    }
    const std::vector<float> marks = judgeLineMarks(drawn);
    SDL_FreeSurface(drawn);
    ASSERT_EQ(marks.size(), 7u);
    for (int key = 0; key < 7; ++key) EXPECT_NEAR(marks[key], Judge::laneX(key), 2.0f) << "lane " << key;
  }
}

// The meter is drawn flat under the judge line over either skin's road: its good zone
// shows left of the middle in its own toned-down green, and autoplay's taps are ticks.
TEST_F(PlayScreenshot, TheHitErrorMeterLiesUnderTheJudgeLineInBothThemes) {
  PlayerSettings::getInstance()->setParam(PlayerSettings::HIT_ERROR_METER, 1);
  for (int theme : {0, 1}) {
    SCOPED_TRACE(theme == 0 ? "standard" : "crystal");
    SDL_Surface* drawn = playUntil(theme, 20000);
    ASSERT_NE(drawn, nullptr);
    IMG_SavePNG(drawn, testing_support::buildPath(theme == 0 ? "play-meter-standard.png" : "play-meter-crystal.png").c_str());
    auto* field = dynamic_cast<GamePlayField*>(GameScene::getInstance()->getPlayField());
    HitErrorMeter* meter = field ? field->getHitErrorMeter() : nullptr;
    ASSERT_NE(meter, nullptr);
    EXPECT_FALSE(meter->getShownHits().empty());
    const float scale = static_cast<float>(drawn->w) / 960.0f;
    const int x = static_cast<int>((meter->getPositionX() - 106.0f) * scale);  // -106 ms: the good window
    const int y = static_cast<int>((540.0f - meter->getPositionY()) * scale);
    SDL_LockSurface(drawn);
    const auto* pixel = static_cast<const uint8_t*>(drawn->pixels) + y * drawn->pitch + 4 * x;
    EXPECT_NEAR(pixel[0], 46, 3);
    EXPECT_NEAR(pixel[1], 103, 3);
    EXPECT_NEAR(pixel[2], 70, 3);
    SDL_UnlockSurface(drawn);
    SDL_FreeSurface(drawn);
  }
}
