// LoginSceneTest.cpp: the start-up sync against nginx over HTTPS: queue order and
// progress with answers in any order, a catalogue whose files are all present, a failing
// asset, the retry after a failed or unparsable catalogue, a valid catalogue without music,
// and the offer to play offline from the catalogue kept by an earlier sync.
#include "ScreensTestEnv.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <set>
#include <vector>

#include "data/MusicNode.h"
#include "platform/AssetsManager.h"
#include "platform/ContentServer.h"
#include "platform/Utils.h"
#include "scenes/LoginScene.h"
#include "scenes/SelectScene.h"
#include "support/GameRun.h"
#include "support/NginxServer.h"
#include "ui/LoadingBar.h"

namespace {

// Three artists with pictures (listed out of id order), two musics with jacket and preview.
const char* kCatalogue = R"({
  "musics": [
    {"id": 501, "user_id": 30, "title": "一曲目", "hash_image": "j1", "hash_index": "p1", "hash_data": "d1", "md5": "m1"},
    {"id": 502, "user_id": 10, "title": "二曲目", "hash_image": "j2", "hash_index": "p2", "hash_data": "d2", "md5": "m2"}
  ],
  "users": [
    {"artist_id": 30, "artist_name": "C", "hash_image": "a30"},
    {"artist_id": 10, "artist_name": "A", "hash_image": "a10"},
    {"artist_id": 20, "artist_name": "B", "hash_image": "a20"}
  ],
  "game_setting": {"interstitial": 3, "old_data": false}
})";

const std::vector<std::string> kExpectedOrder = {"artist-image/a10.jpg", "artist-image/a20.jpg", "artist-image/a30.jpg",
                                                 "music-image/j1.jpg",   "music/p1.ogg",         "music-image/j2.jpg",
                                                 "music/p2.ogg"};

void writeFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

class LoginSceneTest : public ScreensTestEnv {
 protected:
  void SetUp() override {
    ScreensTestEnv::SetUp();
    content = testing_support::makeTempDir("login-content");
    writeFile(content + "/configs/configs.json", kCatalogue);
    for (const std::string& path : kExpectedOrder) writeFile(content + "/" + path, "bytes of " + path);
    server = std::make_unique<testing_support::NginxServer>(content);
    ASSERT_TRUE(server->isRunning()) << server->errorLog();
    ContentServer::setBaseUrl(server->baseUrl());
    engine::HttpClient::getInstance()->setCaFile(server->caFile());
  }
  void TearDown() override {
    if (held) held->release();
    ScreensTestEnv::TearDown();
    AssetsManager::releaseInstance();
    server.reset();
  }

  LoginScene* start() {
    engine::Director::getInstance()->replaceScene(LoginScene::createScene());
    frames(1);
    held = running()->getChildren().empty() ? nullptr : dynamic_cast<LoginScene*>(running()->getChildren()[0]);
    if (held) held->retain();  // the test reads it after the screen has gone
    return held;
  }
  static bool onSelect() {
    engine::Scene* scene = running();
    return scene && !scene->getChildren().empty() &&
           dynamic_cast<SelectScene*>(scene->getChildren()[0]) != nullptr;
  }
  static float percentOf(LoginScene* login) {
    auto* bar = dynamic_cast<engine::LoadingBar*>(login->getChildByName("login")->getChildByPath("loading/bar/progress"));
    return bar ? bar->getPercent() : -1.0f;
  }
  // Runs the sync to the select screen, noting each new bar reading.
  std::vector<float> runToSelect(LoginScene* login) {
    std::vector<float> readings;
    // The last step sets the bar and leaves in one frame, so read it once more after leaving.
    framesUntil([&] {
      float p = percentOf(login);
      if (readings.empty() || readings.back() != p) readings.push_back(p);
      return onSelect();
    });
    return readings;
  }

  std::string content;
  std::unique_ptr<testing_support::NginxServer> server;
  LoginScene* held = nullptr;
};

TEST_F(LoginSceneTest, SevenDownloadsAreQueuedInOrderAndTheBarCountsEveryAnswer) {
  LoginScene* login = start();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(percentOf(login), 0.0f);
  ASSERT_TRUE(framesUntil([&] { return login->getTotal() > 0; }));
  std::vector<std::string> order;
  for (const auto& entry : login->getQueue()) {
    order.push_back(entry.path);
    EXPECT_EQ(entry.hash, "");
  }
  EXPECT_EQ(order, kExpectedOrder);
  EXPECT_EQ(login->getTotal(), 7u);

  // Answers arrive in any order, several in one frame: every reading is a whole number of
  // sevenths, never going back, and the last is the whole bar.
  std::vector<float> readings = runToSelect(login);
  ASSERT_TRUE(onSelect());
  ASSERT_FALSE(readings.empty());
  for (size_t i = 0; i < readings.size(); ++i) {
    const float sevenths = readings[i] * 7.0f / 100.0f;
    EXPECT_NEAR(sevenths, std::round(sevenths), 0.001f) << readings[i];
    if (i > 0) {
      EXPECT_GT(readings[i], readings[i - 1]);
    }
  }
  EXPECT_NEAR(readings.back(), 100.0f, 0.01f);
  EXPECT_EQ(login->getRemaining(), 0u);
  // The select screen opens only once every file has its record.
  for (const std::string& path : kExpectedOrder) {
    EXPECT_TRUE(AssetsManager::getInstance()->isExistAssetFile(path, "")) << path;
  }
  EXPECT_EQ(GameSettings::getInstance()->getInterstitial(), 3);
}

TEST_F(LoginSceneTest, AllPresentGoesStraightToSelectWithoutProgress) {
  for (const std::string& path : kExpectedOrder) {
    std::vector<uint8_t> bytes{'x'};
    ASSERT_TRUE(AssetsManager::getInstance()->writeAssetFile(path, &bytes, ""));
  }
  LoginScene* login = start();
  std::vector<float> readings = runToSelect(login);
  EXPECT_TRUE(onSelect());
  EXPECT_EQ(login->getTotal(), 0u);
  for (float r : readings) EXPECT_EQ(r, 0.0f);
}

TEST_F(LoginSceneTest, AFileRecordedUnderAnotherHashIsFetchedAgain) {
  std::vector<uint8_t> bytes{'x'};
  for (const std::string& path : kExpectedOrder) ASSERT_TRUE(AssetsManager::getInstance()->writeAssetFile(path, &bytes, ""));
  ASSERT_TRUE(AssetsManager::getInstance()->writeAssetFile("music-image/j2.jpg", &bytes, "old"));
  LoginScene* login = start();
  ASSERT_TRUE(framesUntil([&] { return login->getTotal() > 0 || onSelect(); }));
  ASSERT_EQ(login->getTotal(), 1u);
  EXPECT_EQ(login->getQueue().front().path, "music-image/j2.jpg");
  runToSelect(login);
  EXPECT_TRUE(AssetsManager::getInstance()->isExistAssetFile("music-image/j2.jpg", ""));
}

TEST_F(LoginSceneTest, AFailingAssetIsSkippedAndTheRestArrive) {
  std::filesystem::remove(content + "/music/p1.ogg");
  LoginScene* login = start();
  runToSelect(login);
  ASSERT_TRUE(onSelect());
  EXPECT_FALSE(Utils::isAssetFileExist("music/p1.ogg"));
  EXPECT_FALSE(AssetsManager::getInstance()->isExistAssetFile("music/p1.ogg", ""));
  for (const std::string& path : kExpectedOrder) {
    if (path == "music/p1.ogg") continue;
    EXPECT_TRUE(AssetsManager::getInstance()->isExistAssetFile(path, "")) << path;
  }
}

TEST_F(LoginSceneTest, AFailedCatalogueShowsARetryDialogThatAsksAgain) {
  std::filesystem::remove(content + "/configs/configs.json");
  LoginScene* login = start();
  engine::Node* dialog = nullptr;
  ASSERT_TRUE(framesUntil([&] {
    for (engine::Node* child : login->getChildren()) {
      if (child->getChildByPath("dialog/single/btnClose")) dialog = child;
    }
    return dialog != nullptr;
  }));
  frames(60);  // nothing moves on by itself
  EXPECT_FALSE(onSelect());
  EXPECT_EQ(MusicInfo::getInstance()->getInfoList().size(), 0u);

  writeFile(content + "/configs/configs.json", kCatalogue);
  tap(dialog->getChildByPath("dialog/single/btnClose"));
  runToSelect(login);
  EXPECT_TRUE(onSelect());
  EXPECT_EQ(MusicInfo::getInstance()->getInfoList().size(), 2u);
}

TEST_F(LoginSceneTest, ACatalogueThatDoesNotParseAlsoAsksAgain) {
  writeFile(content + "/configs/configs.json", "this is not json");
  LoginScene* login = start();
  ASSERT_TRUE(framesUntil([&] { return login->getChildrenCount() > 1; }));
  frames(30);
  EXPECT_FALSE(onSelect());
}

TEST_F(LoginSceneTest, AValidCatalogueWithoutMusicOpensTheSelectScreenWithEmptyFolders) {
  writeFile(content + "/configs/configs.json", R"({"musics": [], "users": [], "game_setting": {"interstitial": 2}})");
  LoginScene* login = start();
  runToSelect(login);
  ASSERT_TRUE(onSelect());
  EXPECT_EQ(login->getTotal(), 0u);
  EXPECT_EQ(GameSettings::getInstance()->getInterstitial(), 2);
  ASSERT_TRUE(MusicNode::getRootNode());
  for (const char* folder : {MusicNode::KEY_ARTIST, MusicNode::KEY_TITLE, MusicNode::KEY_NEW}) {
    const MusicNode::Ptr node = MusicNode::getRootNode()->getNode(folder);
    EXPECT_TRUE(!node || node->getChildren().empty()) << folder;
  }
}

namespace {

// The dialog over the sync screen, once it is there.
engine::Node* dialogOf(LoginScene* login) {
  for (engine::Node* child : login->getChildren())
    if (child->getChildByName("dialog")) return child;
  return nullptr;
}

}  // namespace

// Each catalogue read is kept; with the server gone, the dialog offers the musics whose
// packages are on the device (and their artists only). Its retry still asks the server.
TEST_F(LoginSceneTest, AKeptCatalogueOffersOfflinePlayOfTheMusicsOnTheDevice) {
  runToSelect(start());
  ASSERT_TRUE(onSelect());
  EXPECT_EQ(testing_support::readText(dir + "/korumeli/configs/configs.json"), kCatalogue);
  const std::vector<uint8_t> package = {'z', 'i', 'p'};
  ASSERT_TRUE(AssetsManager::getInstance()->writeAssetFile("music/d1.zip", &package, "m1"));  // 501 was played
  std::filesystem::rename(content + "/configs/configs.json", content + "/configs/away.json");

  held->release();
  LoginScene* login = start();
  engine::Node* dialog = nullptr;
  ASSERT_TRUE(framesUntil([&] { return (dialog = dialogOf(login)) != nullptr; }));
  ASSERT_TRUE(dialog->getChildByPath("dialog/double")->isVisible());
  EXPECT_FALSE(dialog->getChildByPath("dialog/single")->isVisible());
  // Retry first: the server is back, and the whole catalogue comes.
  std::filesystem::rename(content + "/configs/away.json", content + "/configs/configs.json");
  tap(dialog->getChildByPath("dialog/double/btn01"));
  runToSelect(login);
  ASSERT_TRUE(onSelect());
  EXPECT_EQ(MusicInfo::getInstance()->getInfoList().size(), 2u);

  std::filesystem::remove(content + "/configs/configs.json");
  held->release();
  login = start();
  ASSERT_TRUE(framesUntil([&] { return (dialog = dialogOf(login)) != nullptr; }));
  tap(dialog->getChildByPath("dialog/double/btn02"));
  frames(2);
  ASSERT_TRUE(onSelect());
  ASSERT_EQ(MusicInfo::getInstance()->getInfoList().size(), 1u);
  EXPECT_EQ(MusicInfo::getInstance()->getInfoList().front().id, 501);
  ASSERT_EQ(ArtistInfo::getInstance()->getInfoList().size(), 1u);
  EXPECT_EQ(ArtistInfo::getInstance()->getInfoList().front().artist_id, 30);
  ASSERT_TRUE(MusicNode::getRootNode());
  EXPECT_NE(MusicNode::getRootNode()->getNode("/artist/30/501"), nullptr);
}

// Nothing playable, nothing offered: no package on the device, one recorded under an
// older digest, or a kept document that no longer reads.
TEST_F(LoginSceneTest, WithoutAPlayableMusicOnlyTheRetryIsOffered) {
  runToSelect(start());
  ASSERT_TRUE(onSelect());
  std::filesystem::remove(content + "/configs/configs.json");
  const std::vector<uint8_t> package = {'z', 'i', 'p'};
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"no package", [] {}},
      {"an older package", [&] { AssetsManager::getInstance()->writeAssetFile("music/d1.zip", &package, "old"); }},
      {"a damaged document",
       [&] {
         AssetsManager::getInstance()->writeAssetFile("music/d1.zip", &package, "m1");
         writeFile(dir + "/korumeli/configs/configs.json", "{\"musics\": [");
       }},
  };
  for (const Case& c : cases) {
    c.arrange();
    held->release();
    LoginScene* login = start();
    engine::Node* dialog = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (dialog = dialogOf(login)) != nullptr; })) << c.name;
    EXPECT_TRUE(dialog->getChildByPath("dialog/single")->isVisible()) << c.name;
    EXPECT_FALSE(dialog->getChildByPath("dialog/double")->isVisible()) << c.name;
  }
}
