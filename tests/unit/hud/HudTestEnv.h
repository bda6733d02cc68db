// HudTestEnv.h: a running scene with the fixture skin on the search path, a fresh
// settings store, and a play host that records what the play field asks of it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Director.h"
#include "base/Log.h"
#include "base/Scene.h"
#include "data/MusicInfo.h"
#include "data/PlayerSettings.h"
#include "input/TouchDispatcher.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "platform/NativeBridgeAndroid.h"
#include "platform/Utils.h"
#include "scenes/game/ComboEvent.h"
#include "scenes/game/PlayFieldHost.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"

class RecordingHost : public PlayFieldHost {
 public:
  ComboEvent* getComboEvent() override { return comboEvent; }
  Flagger* getFlagger() override { return flagger; }
  engine::Node* getGameLayout() override { return layout; }
  engine::Vec2 getObjectPosition(const std::string& name) override {
    // A missing layout or an unknown name gives the zero position instead of failing.
    engine::Node* node = layout ? layout->getChildByName(name) : nullptr;
    return node ? node->getPosition() : engine::Vec2();
  }
  float getJudgeLinePos() override { return 162.0f; }
  void pauseGame() override { calls.push_back("pause"); }
  void resumeGame() override { calls.push_back("resume"); }
  void retry() override { calls.push_back("retry"); }
  void exit() override { calls.push_back("exit"); }
  void end() override { calls.push_back("end"); }

  ComboEvent* comboEvent = nullptr;
  // Stays null unless a test sets it, as the flagger tests do.
  Flagger* flagger = nullptr;
  engine::Node* layout = nullptr;
  std::vector<std::string> calls;
};

// Base fixture; a derived SetUp calls this one first, since it needs the scene and host.
class HudTestEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testing_support::makeTempDir("unit_hud");
    ASSERT_FALSE(dir.empty());
    NativeBridgeAndroid::setFileEnabled(false);
    engine::setLogQuiet(true);
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(dir + "/");
    useSkin("skin");
    ASSERT_TRUE(engine::KeyValueStore::getInstance()->open(dir + "/store.db"));
    scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    frame();
    host.comboEvent = ComboEvent::create();
    scene->addChild(host.comboEvent);
    host.layout = Utils::createCSNode("res/game/game.csb");
    ASSERT_NE(host.layout, nullptr);
    scene->addChild(host.layout);
    // Installed last, so a controller created by a test finds the combo event and layout already
    // set.
    PlayFieldHost::setCurrent(&host);
  }

  void TearDown() override {
    // The host is a member and dies with the fixture, so the global pointer is cleared first.
    PlayFieldHost::setCurrent(nullptr);
    testing_support::resetEngine();
    PlayerSettings::releaseInstance();
    MusicInfo::releaseInstance();
    engine::setLogQuiet(false);
  }

  static void useSkin(const std::string& folder) {
    // The named folder is searched first and the full skin second, so a folder like "plain" needs
    // only the files it replaces.
    engine::FileUtils::getInstance()->setSearchPaths({testing_support::dataPath("hud/" + folder + "/"),
                                                     testing_support::dataPath("hud/skin/")});
  }
  // The fixed step makes frame counts in tests independent of the real clock.
  static void frame() { engine::Director::getInstance()->mainLoop(1.0f / 60); }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  static void tap(float x, float y) {
    auto* dispatcher = engine::TouchDispatcher::getInstance();
    // Both events carry touch id 1, so the end belongs to the same finger as the start.
    dispatcher->dispatch(engine::TouchEvent{engine::TouchPhase::Began, {engine::Touch{1, x, y}}});
    dispatcher->dispatch(engine::TouchEvent{engine::TouchPhase::Ended, {engine::Touch{1, x, y}}});
  }
  // Tests call this before creating the controller that is to obey the setting.
  static void setParam(const char* key, int value) { PlayerSettings::getInstance()->setParam(key, value); }

  std::string dir;
  engine::Scene* scene = nullptr;
  RecordingHost host;
};
