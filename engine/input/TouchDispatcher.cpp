// TouchDispatcher.cpp: priority order from the running scene, claims and swallowing.
#include "input/TouchDispatcher.h"

#include <algorithm>

#include "base/Director.h"
#include "base/DrawOrder.h"
#include "base/Log.h"
#include "base/MainThread.h"
#include "base/Node.h"
#include "base/Scene.h"
#include "input/KeyboardListener.h"
#include "input/MouseWheelListener.h"
#include "input/TextInputReceiver.h"
#include "input/TouchAllAtOnceListener.h"
#include "input/TouchOneByOneListener.h"

namespace engine {

namespace {
// Routes input to listeners through two tables: one holds the listeners by target node, the other
// the listeners that claimed each touch id. Each dispatch to listeners first collects a list in
// priority order and then walks that copy, so handlers may add or remove listeners meanwhile.
// Listeners are therefore checked again just before they are called. A claim made when a touch
// begins decides who hears the rest of it, without collecting again.
TouchDispatcher* gInstance = nullptr;

// Registration is tested first because getTarget() is null without it. Dispatch loops ask this for
// each listener, since an earlier handler may have removed or disabled it or taken its node out of
// the scene.
bool live(const EventListener* listener) {
  return listener->isRegistered() && listener->isEnabled() && listener->getTarget()->isRunning();
}
}  // namespace

TouchDispatcher* TouchDispatcher::getInstance() { return gInstance; }

void TouchDispatcher::setInstance(TouchDispatcher* dispatcher) { gInstance = dispatcher; }

TouchDispatcher::~TouchDispatcher() {
  _claims.clear();
  // Others may still hold these listeners after the dispatcher is gone, so their targets are
  // cleared and they count as unregistered.
  for (auto& [target, listeners] : _byTarget) {
    for (const RefPtr<EventListener>& listener : listeners) listener->_target = nullptr;
  }
}

void TouchDispatcher::addListener(EventListener* listener, Node* target) {
  KORUMELI_CHECK_MAIN_THREAD();
  if (!listener || !target || listener->_target) {
    log("INPUT", "addListener refused: %s", listener && target ? "listener already added"
                                                              : "null listener or target");
    return;
  }
  // The target is a plain pointer, while the table entry holds a reference to the listener.
  listener->_target = target;
  _byTarget[target].emplace_back(listener);
}

void TouchDispatcher::removeListener(EventListener* listener) {
  KORUMELI_CHECK_MAIN_THREAD();
  if (!listener || !listener->_target) return;
  RefPtr<EventListener> held(listener);  // the handles dropped below may be its last owners
  auto it = _byTarget.find(listener->_target);
  if (it != _byTarget.end()) {
    std::erase(it->second, listener);
    if (it->second.empty()) _byTarget.erase(it);
  }
  // Giving up the claims too means that no later move or end of a held touch reaches this
  // listener.
  for (auto& [id, claims] : _claims) std::erase(claims, listener);
  listener->_target = nullptr;
}

void TouchDispatcher::removeListenersForTarget(const Node* target) {
  auto it = _byTarget.find(target);
  if (it == _byTarget.end()) return;
  // A copy, because removeListener() edits the stored vector and erases its table entry with the
  // last listener.
  std::vector<RefPtr<EventListener>> listeners = it->second;
  for (const RefPtr<EventListener>& listener : listeners) removeListener(listener.get());
}

std::vector<RefPtr<EventListener>> TouchDispatcher::collect(EventListener::Kind kind) {
  std::vector<RefPtr<EventListener>> result;
  Scene* scene = Director::getInstance()->getRunningScene();
  if (!scene || _byTarget.empty()) return result;
  std::vector<Node*> order;
  collectDrawOrder(scene, order, false);
  for (auto node = order.rbegin(); node != order.rend(); ++node) {  // drawn last, asked first
    auto it = _byTarget.find(*node);
    if (it == _byTarget.end()) continue;
    // Listeners on the same node keep the order in which they were added.
    for (const RefPtr<EventListener>& listener : it->second) {
      if (listener->getKind() == kind) result.push_back(listener);
    }
  }
  return result;
}

void TouchDispatcher::dispatch(const TouchEvent& event) {
  KORUMELI_CHECK_MAIN_THREAD();
  if (event.touches.empty()) return;
  dispatchAllAtOnce(event);
  dispatchOneByOne(event);
}

void TouchDispatcher::dispatchAllAtOnce(const TouchEvent& event) {
  for (const RefPtr<EventListener>& base : collect(EventListener::Kind::TouchAllAtOnce)) {
    if (!live(base.get())) continue;
    auto* listener = static_cast<TouchAllAtOnceListener*>(base.get());
    const TouchAllAtOnceListener::Handler* handler = nullptr;
    switch (event.phase) {
      case TouchPhase::Began: handler = &listener->onTouchesBegan; break;
      case TouchPhase::Moved: handler = &listener->onTouchesMoved; break;
      case TouchPhase::Ended: handler = &listener->onTouchesEnded; break;
      case TouchPhase::Cancelled: handler = &listener->onTouchesCancelled; break;
    }
    if (*handler) (*handler)(event.touches);
  }
}

void TouchDispatcher::dispatchOneByOne(const TouchEvent& event) {
  for (const Touch& touch : event.touches) {
    if (event.phase == TouchPhase::Began) {
      // The old claimants get their cancel before the new press is offered, so they never see two
      // begins in a row for one id.
      if (_claims.count(touch.id)) {  // a lost end: the old press is over
        dispatchOneByOne(TouchEvent{TouchPhase::Cancelled, {touch}});
      }
      for (const RefPtr<EventListener>& base : collect(EventListener::Kind::TouchOneByOne)) {
        auto* listener = static_cast<TouchOneByOneListener*>(base.get());
        if (!live(listener) || !listener->onTouchBegan) continue;
        // A listener that removed itself inside onTouchBegan gets no claim, and its swallowTouches
        // does not stop the offer.
        if (!listener->onTouchBegan(touch) || !listener->isRegistered()) continue;
        _claims[touch.id].push_back(base);
        if (listener->swallowTouches) break;
      }
      continue;
    }
    auto it = _claims.find(touch.id);
    if (it == _claims.end()) continue;
    std::vector<RefPtr<EventListener>> claims;
    if (event.phase == TouchPhase::Moved) {
      claims = it->second;  // held through the handlers, which may remove listeners
    } else {
      claims = std::move(it->second);  // the touch is over; its claims move here
      // Erased before the handlers run, so a cancelAllTouches() called from one of them does not
      // end this touch a second time.
      _claims.erase(it);
    }
    for (const RefPtr<EventListener>& base : claims) {
      auto* listener = static_cast<TouchOneByOneListener*>(base.get());
      // Only registration counts here, not live(): a listener disabled in mid-touch, or whose node
      // has left the scene, still hears the end of what it claimed.
      if (!listener->isRegistered()) continue;
      if (event.phase == TouchPhase::Moved && listener->onTouchMoved) listener->onTouchMoved(touch);
      if (event.phase == TouchPhase::Ended && listener->onTouchEnded) listener->onTouchEnded(touch);
      if (event.phase == TouchPhase::Cancelled && listener->onTouchCancelled) {
        listener->onTouchCancelled(touch);
      }
    }
  }
}

void TouchDispatcher::cancelAllTouches() {
  KORUMELI_CHECK_MAIN_THREAD();
  // The ids are gathered first because each cancel erases its entry from _claims. The touches
  // carry position 0, 0, so a cancel handler can't rely on the coordinates.
  std::vector<Touch> touches;
  for (auto& [id, claims] : _claims) touches.push_back(Touch{id, 0.0f, 0.0f});
  for (const Touch& touch : touches) dispatchOneByOne(TouchEvent{TouchPhase::Cancelled, {touch}});
}

void TouchDispatcher::dispatchKey(KeyCode key, bool pressed) {
  KORUMELI_CHECK_MAIN_THREAD();
  // Only the press deletes, not the release. The keyboard listeners below hear Backspace as well.
  if (pressed && key == KeyCode::Backspace && _textReceiver) _textReceiver->deleteBackward();
  for (const RefPtr<EventListener>& base : collect(EventListener::Kind::Keyboard)) {
    auto* listener = static_cast<KeyboardListener*>(base.get());
    if (!live(listener)) continue;
    auto& handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
    if (handler) handler(key);
    // Swallowing works even if the listener has no handler for this press or release.
    if (listener->swallowKeys) break;
  }
}

void TouchDispatcher::dispatchMouseWheel(const Vec2& at, float dy) {
  KORUMELI_CHECK_MAIN_THREAD();
  for (const RefPtr<EventListener>& base : collect(EventListener::Kind::MouseWheel)) {
    auto* listener = static_cast<MouseWheelListener*>(base.get());
    if (live(listener) && listener->onWheel && listener->onWheel(at, dy)) break;
  }
}

void TouchDispatcher::dispatchTextInput(const std::string& utf8) {
  KORUMELI_CHECK_MAIN_THREAD();
  if (_textReceiver && !utf8.empty()) _textReceiver->insertText(utf8);
}

void TouchDispatcher::setTextInputReceiver(TextInputReceiver* receiver) {
  // Setting the same receiver again does not call the hook. Moving from one field straight to
  // another calls it with true.
  if (receiver == _textReceiver) return;
  _textReceiver = receiver;
  if (_textHook) _textHook(receiver != nullptr);
}

}  // namespace engine
