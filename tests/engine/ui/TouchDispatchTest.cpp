// TouchDispatchTest.cpp: all-at-once listeners first, then widgets by draw
// order with swallowing; keys and wheel.
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "input/KeyboardListener.h"
#include "input/TouchAllAtOnceListener.h"
#include "ui/Button.h"
#include "ui/Widget.h"

using namespace engine;
using ui_test::UiTest;

namespace {

// Tests build a small node tree under the running scene, send touches or keys to the shared
// TouchDispatcher, and check which listeners heard them and in what order. The panels made here
// log their name on BEGAN alone, so a log reads as the order in which a press was delivered. Each
// panel copies its name but holds the log by reference, so the log must stay alive while touches
// are being sent. Panels swallow touches unless a test turns that off.
Widget* panel(Node* parent, int z, std::vector<std::string>& log, const std::string& name) {
  Widget* w = Widget::create();
  w->setName(name);
  w->setContentSize(Size(200, 200));
  w->setTouchEnabled(true);
  w->addTouchEventListener([&log, name](Ref*, Widget::TouchEventType t) {
    if (t == Widget::TouchEventType::BEGAN) log.push_back(name);
  });
  parent->addChild(w, z);
  return w;
}

}  // namespace

using TouchDispatchTest = UiTest;

TEST_F(TouchDispatchTest, AllAtOnceHearsEveryTouchBeforeWidgets) {
  std::vector<std::string> log;
  panel(scene, 5, log, "panel");
  auto* all = TouchAllAtOnceListener::create();
  size_t seen = 0;
  all->onTouchesBegan = [&](const std::vector<Touch>& touches) {
    log.push_back("all");
    seen = touches.size();
  };
  Node* field = Node::create();  // drawn under the panel: priority does not matter for all-at-once
  // At z -1 the field is under the panel at z 5, so dispatch by draw order alone would log the
  // panel first.
  scene->addChild(field, -1);
  TouchDispatcher::getInstance()->addListener(all, field);
  // The touch at (50, 50) hits the 200 by 200 panel and the one at (300, 300) misses it, so the
  // panel logs once while the listener gets both touches in one call.
  TouchDispatcher::getInstance()->dispatch(
      TouchEvent{TouchPhase::Began, {Touch{0, 50, 50}, Touch{1, 300, 300}}});
  EXPECT_EQ((std::vector<std::string>{"all", "panel"}), log);
  EXPECT_EQ(seen, 2u);
}

TEST_F(TouchDispatchTest, TopMostWidgetFirstAndSwallowing) {
  std::vector<std::string> log;
  Widget* low = panel(scene, 0, log, "low");
  Widget* high = panel(scene, 1, log, "high");
  Widget* child = panel(low, 0, log, "lowChild");  // a child is drawn over its parent
  touch(TouchPhase::Began, 10, 10);
  touch(TouchPhase::Ended, 10, 10);
  EXPECT_EQ((std::vector<std::string>{"high"}), log);

  log.clear();
  // low keeps swallowing, but it is last in line here, so all three hear the press.
  high->setSwallowTouches(false);
  child->setSwallowTouches(false);
  touch(TouchPhase::Began, 10, 10);
  touch(TouchPhase::Ended, 10, 10);
  EXPECT_EQ((std::vector<std::string>{"high", "lowChild", "low"}), log);

  log.clear();
  // The local z of high (1 against 0) would still put it first. Were the global z ignored, high
  // would swallow the press and the log would hold just "high".
  high->setGlobalZOrder(-1);  // global z outranks tree order
  high->setSwallowTouches(true);
  low->setGlobalZOrder(0);
  touch(TouchPhase::Began, 10, 10);
  touch(TouchPhase::Ended, 10, 10);
  EXPECT_EQ((std::vector<std::string>{"lowChild", "low"}), log);  // low swallows before high
}

TEST_F(TouchDispatchTest, MovesAndEndsGoToTheClaimingWidgetOnly) {
  std::vector<std::string> log;
  Widget* a = panel(scene, 0, log, "a");
  Widget* b = panel(scene, 0, log, "b");
  // Moving b to x 500 keeps the panels apart, so the presses at x 10 and x 510 each have one
  // possible owner.
  b->setPosition(500, 0);
  int aMoves = 0, bMoves = 0;
  a->addTouchEventListener([&](Ref*, Widget::TouchEventType t) { aMoves += t == Widget::TouchEventType::MOVED; });
  b->addTouchEventListener([&](Ref*, Widget::TouchEventType t) { bMoves += t == Widget::TouchEventType::MOVED; });
  touch(TouchPhase::Began, 10, 10, 0);
  touch(TouchPhase::Began, 510, 10, 1);
  touch(TouchPhase::Moved, 520, 10, 1);  // finger 1 belongs to b wherever it goes
  // x 20 is over a, which still holds finger 0. Hit-testing each move afresh would give one move
  // to each panel instead of two to b.
  touch(TouchPhase::Moved, 20, 10, 1);
  touch(TouchPhase::Ended, 20, 10, 1);
  touch(TouchPhase::Ended, 10, 10, 0);
  EXPECT_EQ(aMoves, 0);
  EXPECT_EQ(bMoves, 2);
}

TEST_F(TouchDispatchTest, ListenersOfAnotherSceneOrRemovedNodesAreSilent) {
  std::vector<std::string> log;
  Widget* w = panel(scene, 0, log, "w");
  // The extra reference keeps the widget alive after it leaves its parent, so the first tap meets
  // a detached widget and the second a destroyed one.
  w->retain();
  w->removeFromParent();
  tap(10, 10);
  EXPECT_TRUE(log.empty());
  w->release();
  frame();
  tap(10, 10);  // the destroyed widget's listener is gone
  EXPECT_TRUE(log.empty());
}

TEST_F(TouchDispatchTest, SceneChangeCancelsAPress) {
  std::vector<std::string> log;
  Widget* w = panel(scene, 0, log, "w");
  bool cancelled = false;
  // Using |= latches the flag, so a later event of another type cannot clear it before the check.
  w->addTouchEventListener(
      [&](Ref*, Widget::TouchEventType t) { cancelled |= t == Widget::TouchEventType::CANCELLED; });
  touch(TouchPhase::Began, 10, 10);
  Director::getInstance()->pushScene(Scene::create());
  frame();
  EXPECT_TRUE(cancelled);
  touch(TouchPhase::Ended, 10, 10);  // a stale end is ignored
}

TEST_F(TouchDispatchTest, BackKeyReachesKeyboardListeners) {
  auto* keys = KeyboardListener::create();
  std::vector<KeyCode> pressed;
  keys->onKeyPressed = [&](KeyCode k) { pressed.push_back(k); };
  TouchDispatcher::getInstance()->addListener(keys, scene);
  TouchDispatcher::getInstance()->dispatchKey(KeyCode::Back, true);
  TouchDispatcher::getInstance()->dispatchKey(KeyCode::Back, false);
  EXPECT_EQ((std::vector<KeyCode>{KeyCode::Back}), pressed);
}

// A dialog over its screen: the top-most listener hears keys first, and a swallowing
// one keeps them (presses and releases) from the screen below until it is gone.
TEST_F(TouchDispatchTest, KeysGoTopMostFirstAndStopAtASwallowingListener) {
  std::vector<std::string> heard;
  auto listen = [&](Node* target, const std::string& name, bool swallow) {
    auto* keys = KeyboardListener::create();
    keys->onKeyPressed = [&heard, name](KeyCode) { heard.push_back(name + " down"); };
    keys->onKeyReleased = [&heard, name](KeyCode) { heard.push_back(name + " up"); };
    keys->swallowKeys = swallow;
    TouchDispatcher::getInstance()->addListener(keys, target);
  };
  Node* screen = Node::create();
  scene->addChild(screen);
  listen(screen, "screen", false);
  Node* dialog = Node::create();
  scene->addChild(dialog);
  Node* badge = Node::create();  // drawn over the dialog, does not swallow
  dialog->addChild(badge);
  // The dialog registers before the badge, yet the badge is expected to hear first, so the order
  // does not simply follow registration.
  listen(dialog, "dialog", true);
  listen(badge, "badge", false);
  auto press = [] {
    TouchDispatcher::getInstance()->dispatchKey(KeyCode::Back, true);
    TouchDispatcher::getInstance()->dispatchKey(KeyCode::Back, false);
  };
  press();
  EXPECT_EQ(heard, (std::vector<std::string>{"badge down", "dialog down", "badge up", "dialog up"}));
  heard.clear();
  // The badge is the dialog's child and leaves the scene with it, so both fall silent and the
  // screen hears the next press and release.
  dialog->removeFromParent();
  press();
  EXPECT_EQ(heard, (std::vector<std::string>{"screen down", "screen up"}));
}
