// SchedulerTest.cpp: keyed timers, updates, and the main-thread queue.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/Director.h"
#include "base/MainThreadQueue.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "support/TestEngine.h"

using namespace engine;

namespace {

// Gives each test a running scene on the shared director and resets the engine afterwards, so no
// timer or queued function reaches the next test. Time moves only through frame(), by 1/60 s a
// call, which turns every delay into a count of frames.
class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    frame();
  }
  void TearDown() override { testing_support::resetEngine(); }
  static void frame() { Director::getInstance()->mainLoop(1.0f / 60); }
  Scene* scene = nullptr;
};

}  // namespace

TEST_F(SchedulerTest, OneShotTimerByKey) {
  int fired = 0;
  scene->scheduleOnce([&](float) { ++fired; }, 0.5f, "begin");
  EXPECT_TRUE(scene->isScheduled("begin"));
  // 29 frames make about 0.483 s, just short of the delay. Two more follow because the rounded sum
  // of 30 steps may fall a hair below 0.5.
  for (int i = 0; i < 29; ++i) frame();
  EXPECT_EQ(fired, 0);
  frame();
  frame();
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(scene->isScheduled("begin"));
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, SameKeyReplacesAndUnscheduleCancels) {
  int a = 0, b = 0;
  scene->scheduleOnce([&](float) { ++a; }, 0.1f, "k");
  scene->scheduleOnce([&](float) { ++b; }, 0.1f, "k");
  // A zero interval fires on each frame, and a is shared with the replaced timer: had that one
  // survived, a would reach 11.
  scene->schedule([&](float) { ++a; }, 0.0f, "every");
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(b, 1);
  EXPECT_EQ(a, 10);  // only the every-frame timer
  scene->unschedule("every");
  frame();
  EXPECT_EQ(a, 10);
}

TEST_F(SchedulerTest, RepeatingTimerRescheduledFromOneShot) {
  // The press-and-hold pattern: "begin" fires once, then starts "repeat".
  int steps = 0;
  scene->scheduleOnce(
      [&](float) {
        ++steps;
        // The timer cancels its own key while its callback is still running, and the scheduler has
        // to bear that.
        scene->unschedule("begin");
        scene->schedule([&](float) { ++steps; }, 0.032f, "repeat");
      },
      0.5f, "begin");
  for (int i = 0; i < 90; ++i) frame();  // 1.5 s
  scene->unschedule("repeat");
  // Once at 0.5 s, then every second frame (0.033 s) for the last second.
  EXPECT_GE(steps, 30);
  // The ideal count is 1 + 60 / 2 = 31; one fewer is allowed for rounding of the frame times.
  EXPECT_LE(steps, 31);
  EXPECT_EQ(Director::getInstance()->getScheduler()->getTimerCount(), 0u);
}

TEST_F(SchedulerTest, TimersOfARemovedNodeNeverFire) {
  int fired = 0;
  Node* child = Node::create();
  scene->addChild(child);
  child->scheduleOnce([&](float) { ++fired; }, 0.0f, "t");
  child->scheduleUpdate();
  child->removeFromParent();  // cleanup stops its timers; the pool frees it
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(fired, 0);
}

TEST_F(SchedulerTest, UpdateRunsOnlyWhileRunning) {
  struct Counter : Node {
    int updates = 0;
    void update(float) override { ++updates; }
  };
  auto* counter = new Counter();
  counter->autorelease();
  // The first frame comes before the counter has a parent, and that frame's drain would free it
  // without this reference.
  counter->retain();
  counter->scheduleUpdate();
  frame();
  EXPECT_EQ(counter->updates, 0);
  scene->addChild(counter);
  frame();
  frame();
  EXPECT_EQ(counter->updates, 2);
  // Without cleanup the update stays scheduled, so the count stands still because the node is not
  // running.
  counter->removeFromParentAndCleanup(false);
  frame();
  EXPECT_EQ(counter->updates, 2);
  counter->release();
}

TEST_F(SchedulerTest, MainThreadQueueFromOtherThreads) {
  std::vector<int> seen;
  std::atomic<int> posted{0};
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) {
      Scheduler::performFunctionInMainThread([&seen, i] { seen.push_back(i); });
      ++posted;
    }
  });
  // After the join all 100 functions are queued. The worker never touches the vector itself; the
  // queued functions fill it on the main thread.
  worker.join();
  EXPECT_TRUE(seen.empty());  // nothing runs until the next frame
  frame();
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
  // A function posted while draining runs in the next frame, not this one.
  int later = 0;
  MainThreadQueue::getInstance().post([&] { MainThreadQueue::getInstance().post([&] { ++later; }); });
  frame();
  EXPECT_EQ(later, 0);
  frame();
  EXPECT_EQ(later, 1);
}
