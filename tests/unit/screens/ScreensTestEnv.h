// ScreensTestEnv.h: what a screen needs in a test: a fresh writable directory and
// key-value store, the game's layouts on the search paths, a running host scene,
// and frames stepped on the virtual clock (1/60 s each).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "BuildSettings.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Scene.h"
#include "data/ArtistInfo.h"
#include "data/GameSettings.h"
#include "data/MusicInfo.h"
#include "data/PlayerData.h"
#include "input/TouchDispatcher.h"
#include "platform/FileUtils.h"
#include "platform/HttpClient.h"
#include "platform/KeyValueStore.h"
#include "platform/NativeBridgeAndroid.h"
#include "scenes/game/PlayData.h"
#include "support/DataSingletons.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"

class ScreensTestEnv : public ::testing::Test {
 protected:
  static constexpr float FRAME = 1.0f / 60.0f;

  void SetUp() override {
    dir = testing_support::makeTempDir("unit_screens");
    ASSERT_FALSE(dir.empty());
    NativeBridgeAndroid::setFileEnabled(false);
    engine::setLogQuiet(true);
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(dir + "/");
    const std::string source = build_settings::SOURCE_RESOURCES_DIR;
    const std::string built = build_settings::BUILD_RESOURCES_DIR;
    files->setSearchPaths({source, built, source + "/res", built + "/res", built + "/resources"});
    ASSERT_TRUE(engine::KeyValueStore::getInstance()->open(dir + "/store.db"));
    host = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(host);
    frames(1);
  }

  void TearDown() override {
    testing_support::resetEngine();
    testing_support::releaseDataSingletons();
    PlayData::releaseInstance();
    engine::setLogQuiet(false);
  }

  static void frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(FRAME);
  }

  // Frames until done() holds, waiting a little between them for network answers.
  template <class Done>
  static bool framesUntil(Done done, int limitSeconds = 60) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    while (!done() && std::chrono::steady_clock::now() < limit) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  static engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }

  // A press and release at the centre of node, in design coordinates.
  static void touch(engine::TouchPhase phase, const engine::Vec2& at) {
    engine::TouchEvent event;
    event.phase = phase;
    event.touches.push_back({0, at.x, at.y});
    engine::TouchDispatcher::getInstance()->dispatch(event);
  }
  static engine::Vec2 centreOf(engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
  }
  static void tap(engine::Node* node) {
    ASSERT_NE(node, nullptr);
    touch(engine::TouchPhase::Began, centreOf(node));
    touch(engine::TouchPhase::Ended, centreOf(node));
  }

  std::string dir;
  engine::Scene* host = nullptr;
};
