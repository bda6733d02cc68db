// SelectTestEnv.h: a fresh data directory and store, the game's layouts on the search
// path, a small catalogue (two artists, three musics), and helpers that run frames and
// tap widgets through the touch dispatcher as a player would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BuildSettings.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "base/Scene.h"
#include "data/ArtistInfo.h"
#include "data/FavoriteMusic.h"
#include "data/GameSettings.h"
#include "data/MusicInfo.h"
#include "data/MusicNode.h"
#include "data/PartsInfo.h"
#include "data/PlayerData.h"
#include "data/PlayerSettings.h"
#include "input/TouchDispatcher.h"
#include "platform/FileUtils.h"
#include "platform/FirebaseManager.h"
#include "platform/KeyValueStore.h"
#include "platform/NativeBridgeAndroid.h"
#include "scenes/game/PlayData.h"
#include "support/DataSingletons.h"
#include "support/RecordingAdsService.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"
#include "ui/Widget.h"

// Runs select-screen tests against real singletons: SetUp points file access and the key-value
// store at a new temporary directory, installs a recording ads service and registers the
// catalogue, and TearDown releases that process-wide state again. A test puts its scene up with
// runScene, presses with tap and lets time pass with runFrames. Taps are dispatched by world
// position rather than handed to the widget, so they depend on where the layout has placed it.
class SelectTestEnv : public ::testing::Test {
 protected:
  static constexpr int MUSIC_ASA = 101;  // あさ by artist 1, levels 3 / 8
  static constexpr int MUSIC_INU = 102;  // いぬ by artist 1, levels 5 / 9
  static constexpr int MUSIC_AME = 103;  // あめ by artist 2, levels 3 / 12

  void SetUp() override {
    dir = testing_support::makeTempDir("unit_select");
    // A fatal failure here leaves SetUp, so an empty dir can't turn the writable path into "/".
    ASSERT_FALSE(dir.empty());
    NativeBridgeAndroid::setFileEnabled(false);
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(dir + "/");
    const std::string source = build_settings::SOURCE_RESOURCES_DIR, built = build_settings::BUILD_RESOURCES_DIR;
    files->setSearchPaths({source + "/", source + "/res/", built + "/", built + "/res/"});
    ASSERT_TRUE(engine::KeyValueStore::getInstance()->open(dir + "/store.db"));
    auto ads = std::make_unique<testing_support::RecordingAdsService>();
    // The raw pointer is taken before the move, which leaves ads null. FirebaseManager then owns
    // the service, so recordingAds is for use during the test, not after TearDown.
    recordingAds = ads.get();
    FirebaseManager::getInstance()->setAdsService(std::move(ads));
    fillCatalogue();
  }

  void TearDown() override {
    // The engine goes first: whatever it tears down can still reach PlayData, the data singletons
    // and FirebaseManager, which are released after it.
    testing_support::resetEngine();
    PlayData::releaseInstance();
    testing_support::releaseDataSingletons();
    FirebaseManager::releaseInstance();
  }

  static void fillCatalogue() {
    auto artist = [](int id, const char* name, const char* kana, const char* web, const char* sns) {
      artist_info_t a;
      a.artist_id = id;
      a.artist_name = name;
      a.artist_name_kana = kana;
      a.website_url = web;
      a.sns_url = sns;
      a.introduce = "紹介";
      ArtistInfo::getInstance()->addArtistInfo(&a);
    };
    // One artist without links and one with both give tests each case.
    artist(1, "Aoi", "あおい", "", "");
    artist(2, "Beta", "べーた", "https://beta.example/", "https://twitter.com/facebook_beta");
    auto music = [](int id, int artistId, const char* title, int normal, int hard, int order) {
      music_info_t m;
      m.id = id;
      m.user_id = artistId;
      m.title = title;
      m.title_kana = title;
      m.artist_name = artistId == 1 ? "Aoi" : "Beta";
      m.level_normal = normal;
      m.level_hard = hard;
      m.new_order = order;
      m.bpm = "128";
      m.comment = "短い紹介";
      MusicInfo::getInstance()->addMusicInfo(&m);
    };
    // The last argument, new_order, runs against the ids (3, 2, 1), and by kana the order is 101,
    // 103, 102, so different sort orders give different lists. Two musics share normal level 3,
    // which gives a tie.
    music(MUSIC_ASA, 1, "あさ", 3, 8, 3);
    music(MUSIC_INU, 1, "いぬ", 5, 9, 2);
    music(MUSIC_AME, 2, "あめ", 3, 12, 1);
    // Called last, once all three musics are registered.
    MusicNode::setup();
  }

  // Runs frames of dt seconds (timelines, actions, scene changes, queued completions).
  static void runFrames(int count, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < count; ++i) engine::Director::getInstance()->mainLoop(dt);
  }

  static void touch(engine::TouchPhase phase, engine::Vec2 at) {
    engine::TouchEvent event;
    event.phase = phase;
    event.touches.push_back({0, at.x, at.y});
    engine::TouchDispatcher::getInstance()->dispatch(event);
  }

  // A press at the widget's centre that moves by drag before it is released.
  static void tap(engine::Node* widget, engine::Vec2 drag = {0, 0}) {
    // A failed assertion returns from tap alone; the calling test carries on.
    ASSERT_NE(widget, nullptr);
    const engine::Size size = widget->getContentSize();
    // Worked out once before the press, so a widget that moves or scales while pressed doesn't
    // shift the release point.
    const engine::Vec2 at = widget->convertToWorldSpace({size.width / 2, size.height / 2});
    touch(engine::TouchPhase::Began, at);
    // A drag of {0, 40} sends moves at +20 and +40 and releases at +40. Without a drag no Moved
    // event is sent.
    if (drag.x != 0 || drag.y != 0) {
      touch(engine::TouchPhase::Moved, {at.x + drag.x / 2, at.y + drag.y / 2});
      touch(engine::TouchPhase::Moved, {at.x + drag.x, at.y + drag.y});
    }
    touch(engine::TouchPhase::Ended, {at.x + drag.x, at.y + drag.y});
  }

  static void runScene(engine::Scene* scene) {
    ASSERT_NE(scene, nullptr);
    engine::Director::getInstance()->runWithScene(scene);
    // One frame takes the scene through the main loop before the test touches it.
    runFrames(1);
  }

  std::string dir;
  testing_support::RecordingAdsService* recordingAds = nullptr;
};
