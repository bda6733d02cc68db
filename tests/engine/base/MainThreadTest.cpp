// MainThreadTest.cpp: the main-thread checks of checked builds, and references
// carried through another thread the way the game's loaders and answers are.
// Run under ThreadSanitizer too: there the hops also prove that no count is
// touched off the main thread while the main thread keeps using it.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/DrawOrder.h"
#include "base/MainThread.h"
#include "base/MainThreadQueue.h"
#include "base/Node.h"
#include "base/RefPtr.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "input/TouchDispatcher.h"

using namespace engine;

namespace {

class Probe : public Node {
 public:
  explicit Probe(bool* freed) : _freed(freed) {}
  ~Probe() override { *_freed = true; }

 private:
  bool* _freed;
};

void frame() { Director::getInstance()->mainLoop(1.0f / 60); }

}  // namespace

TEST(MainThreadDeathTest, EntryPointsCalledFromAnotherThreadAbortNamingTheFunction) {
  if (!MainThread::checksEnabled()) GTEST_SKIP() << "the checks are compiled out of release builds";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Director* director = Director::getInstance();  // made here: this is the main thread
  Node* node = Node::create();
  Node* child = Node::create();
  Scene* scene = Scene::create();
  std::vector<Node*> order;
  struct Case {
    const char* function;  // as the message names it
    std::function<void()> call;
  } cases[] = {
      {"Ref::retain", [&] { node->retain(); }},
      {"Ref::release", [&] { node->release(); }},
      {"Ref::autorelease", [&] { node->autorelease(); }},
      {"Node::addChild", [&] { node->addChild(child); }},
      {"Node::onEnter", [&] { node->onEnter(); }},
      {"collectDrawOrder", [&] { collectDrawOrder(node, order, true); }},
      {"Director::replaceScene", [&] { director->replaceScene(scene); }},
      {"Director::mainLoop", [&] { director->mainLoop(0.0f); }},
      {"Scheduler::schedule", [&] { node->scheduleOnce([](float) {}, 1.0f, "key"); }},
      {"TouchDispatcher::dispatch", [&] { engine::TouchDispatcher::getInstance()->dispatch({TouchPhase::Began, {Touch{}}}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    EXPECT_DEATH(std::thread(c.call).join(), std::string("THREAD: .*") + c.function + ".* called off the main thread");
  }
  AutoreleasePool::getInstance().drain();
}

// A loader's hand-off: the reference is taken on the main thread, rides through the
// worker by move, and is dropped where the posted function runs, in the frame's
// drain, while the main thread retains and releases the same object every frame.
TEST(MainThreadHop, AReferenceMovedThroughAWorkerIsCountedOnTheMainThreadOnly) {
  bool freed = false;
  auto* probe = new Probe(&freed);  // owned by the test until the end
  Director::getInstance();
  constexpr int kWorkers = 16;
  int handedOver = 0;  // main thread only
  std::vector<std::thread> workers;
  for (int i = 0; i < kWorkers; ++i) {
    workers.emplace_back([held = RefPtr<Probe>(probe), &handedOver]() mutable {
      Scheduler::performFunctionInMainThread([held = std::move(held), &handedOver] { handedOver += held != nullptr; });
    });
  }
  for (int spins = 0; handedOver < kWorkers && spins < 100000; ++spins) {
    RefPtr<Probe> again(probe);
    frame();
    std::this_thread::yield();
  }
  for (std::thread& worker : workers) worker.join();
  frame();
  EXPECT_EQ(handedOver, kWorkers);
  EXPECT_EQ(probe->getReferenceCount(), 1u) << "every hand-off let its reference go";
  probe->release();
  EXPECT_TRUE(freed);
}

// Work that never runs (shutdown) lets its references go on the main thread.
TEST(MainThreadHop, DiscardedWorkReleasesWithoutRunning) {
  MainThreadQueue::getInstance().drain();
  bool freed = false;
  auto* probe = new Probe(&freed);
  bool ran = false;
  std::thread([held = RefPtr<Probe>(probe), &ran]() mutable {
    MainThreadQueue::getInstance().post([held = std::move(held), &ran] { ran = true; });
  }).join();
  probe->release();
  EXPECT_FALSE(freed) << "the posted function holds it";
  EXPECT_EQ(MainThreadQueue::getInstance().discard(), 1u);
  EXPECT_TRUE(freed);
  EXPECT_FALSE(ran);
}
