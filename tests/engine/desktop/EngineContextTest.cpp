// EngineContextTest.cpp: a reset leaves nothing of the last run; the teardown ends scenes and
// drops queued work while every service still stands; what outlives the context is freed
// safely; destroyed nodes leave the touch dispatcher.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/MainThreadQueue.h"
#include "base/Scene.h"
#include "desktop/EngineContext.h"
#include "input/TouchAllAtOnceListener.h"
#include "input/TouchDispatcher.h"
#include "platform/FileUtils.h"
#include "platform/HttpClient.h"
#include "platform/KeyValueStore.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"

namespace {

using namespace engine;

// Calls a function when destroyed: what a dropped function or a freed scene finds then.
struct OnDestroy {
  // May be left empty; the destructor tests it first, because calling an empty std::function
  // throws, and an exception leaving a destructor ends the program.
  std::function<void()> fn;
  // Runs for each copy that is destroyed, so an object that should report once has to be shared
  // through a pointer rather than copied.
  ~OnDestroy() {
    if (fn) fn();
  }
};

// Whether every service of the context is reachable.
bool servicesStand() {
  // getInstance() gives null once the context is gone, so this can be called in the middle of a
  // teardown and simply answers false.
  return Director::getInstance() && FileUtils::getInstance() && KeyValueStore::getInstance() &&
         HttpClient::getInstance() && TouchDispatcher::getInstance();
}

// Reports its exit and its destruction to the test. Whatever the hook and the pointer refer to
// must outlive the scene.
struct RecordingScene : Scene {
  std::function<void()> onExitHook;
  bool* freed = nullptr;
  static RecordingScene* make() {
    auto* scene = new RecordingScene();
    return finishCreate(scene, scene->init());
  }
  // The hook runs before the base class's exit, so it sees the engine as it stands when the exit
  // begins.
  void onExit() override {
    if (onExitHook) onExitHook();
    Scene::onExit();
  }
  ~RecordingScene() override {
    if (freed) *freed = true;
  }
};

// Advances the engine by a sixtieth of a second without waiting, so 60 calls make one second of
// engine time.
void frame() { Director::getInstance()->mainLoop(1.0f / 60); }

class EngineContextTest : public ::testing::Test {
 protected:
  // Also runs after a failed ASSERT, so the next test still starts with a new context.
  void TearDown() override { testing_support::resetEngine(); }
};

TEST_F(EngineContextTest, ResetLeavesNothingOfTheLastRun) {
  const std::string dir = testing_support::makeTempDir("context");
  FileUtils::getInstance()->addSearchPath(dir);
  FileUtils::getInstance()->setWritablePath(dir);
  ASSERT_TRUE(KeyValueStore::getInstance()->isOpen());
  // Size and policy both differ from the defaults checked after the reset, 960 wide and SHOW_ALL,
  // so a value left over would show.
  Director::getInstance()->setDesignResolutionSize(1280, 720, ResolutionPolicy::EXACT_FIT);
  bool freed = false, timerFired = false, posted = false;
  RecordingScene* scene = RecordingScene::make();
  scene->freed = &freed;
  // Due after half a second, so the single frame before the reset doesn't fire it, while the 60
  // frames after the reset would if it had survived.
  scene->schedule([&](float) { timerFired = true; }, 0.5f, "later");
  Director::getInstance()->runWithScene(scene);
  frame();
  auto* listener = TouchAllAtOnceListener::create();
  // The test's own reference keeps the listener alive through the reset; a count of 1 afterwards
  // means that no other holder is left.
  listener->retain();
  TouchDispatcher::getInstance()->addListener(listener, scene);
  // Posted after the last frame, so it is still waiting in the queue when the reset comes.
  MainThreadQueue::getInstance().post([&] { posted = true; });

  testing_support::resetEngine();
  EXPECT_TRUE(freed) << "the running scene goes with the context";
  EXPECT_EQ(listener->getReferenceCount(), 1u) << "the dispatcher let its listener go";
  EXPECT_FALSE(listener->isRegistered());
  listener->release();
  EXPECT_TRUE(FileUtils::getInstance()->getSearchPaths().empty());
  EXPECT_NE(FileUtils::getInstance()->getWritablePath(), dir + "/");
  // Asked through the context and not through getInstance(), so that the question itself isn't the
  // store's first use.
  EXPECT_FALSE(testing_support::engineContext().store().isOpen()) << "a fresh store opens on first use only";
  EXPECT_EQ(Director::getInstance()->getWinSize().width, 960.0f);
  EXPECT_EQ(Director::getInstance()->getResolutionPolicy(), ResolutionPolicy::SHOW_ALL);
  EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_FALSE(posted) << "a function queued before the reset never runs";
  EXPECT_FALSE(timerFired);
  EXPECT_EQ(MainThreadQueue::getInstance().pending(), 0u);
}

TEST_F(EngineContextTest, TeardownEndsScenesAndDropsQueuedWorkWhileTheServicesStand) {
  bool standAtSceneExit = false, standAtDrop = false, freed = false;
  RecordingScene* scene = RecordingScene::make();
  scene->freed = &freed;
  scene->onExitHook = [&] { standAtSceneExit = servicesStand(); };
  Director::getInstance()->runWithScene(scene);
  frame();
  auto guard = std::make_shared<OnDestroy>();
  guard->fn = [&] { standAtDrop = servicesStand(); };
  MainThreadQueue::getInstance().post([guard] {});
  // Leaves the queued function as the only owner, so the guard is destroyed at the moment the
  // queue drops that function. Otherwise it would live until the end of the test and the flag
  // would stay false.
  guard.reset();

  // Stops without building a new context, which is what lets the null checks below see the
  // services gone.
  testing_support::stopEngine();
  EXPECT_TRUE(freed);
  EXPECT_TRUE(standAtSceneExit);
  EXPECT_TRUE(standAtDrop);
  EXPECT_EQ(Director::getInstance(), nullptr);
  EXPECT_EQ(FileUtils::getInstance(), nullptr);
  EXPECT_EQ(KeyValueStore::getInstance(), nullptr);
  EXPECT_EQ(HttpClient::getInstance(), nullptr);
  EXPECT_EQ(TouchDispatcher::getInstance(), nullptr);
  // TearDown resets a standing engine, so one is started again. The checks above are EXPECTs,
  // which don't return early, so this line is reached even when one fails.
  testing_support::startEngine();
}

TEST_F(EngineContextTest, ANodeThatOutlivesTheContextIsFreedSafely) {
  Node* kept = Node::create();
  kept->retain();
  kept->schedule([](float) {}, 0.1f, "tick");  // entries in a scheduler that goes with the context
  testing_support::resetEngine();
  bool freed = false;
  struct Watched : Node {
    bool* freed = nullptr;
    // Writes without a null check, so the pointer must be set before the node can be destroyed.
    ~Watched() override { *freed = true; }
  };
  auto* watched = new Watched();
  watched->freed = &freed;
  kept->addChild(watched);  // kept holds it
  // Gives up the reference that came with new; the parent's is then the last one, so freeing the
  // parent frees this node too.
  watched->release();
  testing_support::stopEngine();
  kept->release();  // frees both with no context standing
  EXPECT_TRUE(freed);
  testing_support::startEngine();
}

TEST_F(EngineContextTest, ADestroyedNodeLeavesTheTouchDispatcher) {
  Scene* scene = Scene::create();
  Director::getInstance()->runWithScene(scene);
  frame();
  Node* target = Node::create();
  scene->addChild(target);
  int heard = 0;
  auto* listener = TouchAllAtOnceListener::create();
  // Keeps the listener readable after its target and the dispatcher have let it go.
  listener->retain();
  listener->onTouchesBegan = [&](const std::vector<Touch>&) { ++heard; };
  TouchDispatcher::getInstance()->addListener(listener, target);
  TouchDispatcher::getInstance()->dispatch(TouchEvent{TouchPhase::Began, {Touch{1, 10, 10}}});
  // Shows that the listener does hear touches while its node lives; without this, the unchanged
  // count at the end would prove nothing.
  ASSERT_EQ(heard, 1);
  scene->removeChild(target);
  // Removal alone doesn't free the node: no frame has run since create(), so the pool still holds
  // a reference.
  AutoreleasePool::getInstance().drain();  // the node is freed here
  EXPECT_FALSE(listener->isRegistered());
  EXPECT_EQ(listener->getReferenceCount(), 1u);
  TouchDispatcher::getInstance()->dispatch(TouchEvent{TouchPhase::Began, {Touch{2, 10, 10}}});
  EXPECT_EQ(heard, 1);
  listener->release();
}

}  // namespace
