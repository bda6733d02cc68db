// DirectorTest.cpp: scene changes between frames, enter/exit order, the design resolution.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Director.h"
#include "base/Log.h"
#include "base/Scene.h"

using namespace engine;

namespace {

std::vector<std::string> gEvents;

struct NamedScene : Scene {
  static NamedScene* make(const std::string& name) {
    auto* s = new NamedScene();
    s->setName(name);
    return finishCreate(s, s->init());
  }
  void onEnter() override {
    Scene::onEnter();
    gEvents.push_back("enter " + getName());
  }
  void onExit() override {
    gEvents.push_back("exit " + getName());
    Scene::onExit();
  }
  ~NamedScene() override { gEvents.push_back("free " + getName()); }
};

void frame() { Director::getInstance()->mainLoop(1.0f / 60); }

}  // namespace

TEST(Director, ReplacePushPopOrder) {
  Director* d = Director::getInstance();
  gEvents.clear();
  d->runWithScene(NamedScene::make("logo"));
  EXPECT_EQ(d->getRunningScene(), nullptr);  // applied in the next frame step
  frame();
  d->replaceScene(NamedScene::make("select"));
  EXPECT_EQ(d->getRunningScene()->getName(), "logo");
  frame();
  d->pushScene(NamedScene::make("settings"));
  frame();
  EXPECT_EQ(d->getSceneCount(), 2u);
  d->popScene();
  frame();
  d->popScene();  // the last scene stays
  frame();
  EXPECT_EQ(d->getRunningScene()->getName(), "select");
  std::vector<std::string> expected = {
      "enter logo",  "exit logo",      "free logo",     "enter select", "exit select",
      "enter settings", "exit settings", "free settings", "enter select"};
  EXPECT_EQ(gEvents, expected);
  d->end();
  EXPECT_EQ(gEvents.back(), "free select");
}

TEST(Director, SceneReplacedFromItsOwnTimer) {
  Director* d = Director::getInstance();
  gEvents.clear();
  NamedScene* play = NamedScene::make("play");
  d->runWithScene(play);
  frame();
  play->scheduleOnce([](float) { Director::getInstance()->replaceScene(NamedScene::make("result")); },
                     0.1f, "gamenextscene");
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(d->getRunningScene()->getName(), "play");
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(d->getRunningScene()->getName(), "result");
  d->end();
}

TEST(Director, ReplaceBeforeTheFrameDiscardsThePendingScene) {
  // The result screen builds a select screen and hands it over; the play
  // screen's own replace right after wins, and the select screen never enters.
  Director* d = Director::getInstance();
  gEvents.clear();
  d->runWithScene(NamedScene::make("play"));
  frame();
  d->replaceScene(NamedScene::make("select"));
  d->replaceScene(NamedScene::make("result"));
  frame();
  EXPECT_EQ(d->getRunningScene()->getName(), "result");
  EXPECT_EQ(d->getSceneCount(), 1u);
  std::vector<std::string> expected = {"enter play", "exit play", "free play", "enter result",
                                       "free select"};  // freed with the frame's pool, never entered
  EXPECT_EQ(gEvents, expected);
  d->end();
}

// Where the design area lands in the output is the renderer's Viewport; the director keeps what it is.
TEST(Director, KeepsTheDesignResolutionAndRefusesAnEmptyOne) {
  Director* d = Director::getInstance();
  d->setDesignResolutionSize(1280, 720, ResolutionPolicy::EXACT_FIT);
  EXPECT_EQ(d->getWinSize(), Size(1280, 720));
  EXPECT_EQ(d->getResolutionPolicy(), ResolutionPolicy::EXACT_FIT);
  EXPECT_EQ(d->getVisibleSize(), Size(1280, 720));  // both policies show the whole area
  EXPECT_EQ(d->getVisibleOrigin(), Vec2::ZERO);
  setLogQuiet(true);
  d->setDesignResolutionSize(0, 540, ResolutionPolicy::SHOW_ALL);
  d->setDesignResolutionSize(960, -1, ResolutionPolicy::SHOW_ALL);
  setLogQuiet(false);
  EXPECT_EQ(d->getWinSize(), Size(1280, 720));
  EXPECT_EQ(d->getResolutionPolicy(), ResolutionPolicy::EXACT_FIT);
  d->setDesignResolutionSize(kDefaultDesignWidth, kDefaultDesignHeight, ResolutionPolicy::SHOW_ALL);
}

TEST(Director, PurgeCallbacks) {
  Director* d = Director::getInstance();
  int purged = 0;
  int id = d->addPurgeCallback([&] { ++purged; });
  d->purgeCachedData();
  d->removePurgeCallback(id);
  d->purgeCachedData();
  EXPECT_EQ(purged, 1);
}
