// TouchDispatcher.cpp: priority order from the running scene, claims and swallowing.
#include "input/TouchDispatcher.h"

#include <algorithm>

#include "base/Director.h"
#include "base/DrawOrder.h"
#include "base/Log.h"
#include "base/Node.h"
#include "base/Scene.h"
#include "input/KeyboardListener.h"
#include "input/MouseWheelListener.h"
#include "input/TextInputReceiver.h"
#include "input/TouchAllAtOnceListener.h"
#include "input/TouchOneByOneListener.h"

namespace engine {

namespace {
TouchDispatcher* gInstance = nullptr;

bool live(const EventListener* listener) {
  return listener->isRegistered() && listener->isEnabled() && listener->getTarget()->isRunning();
}
}  // namespace

TouchDispatcher* TouchDispatcher::getInstance() { return gInstance; }

void TouchDispatcher::setInstance(TouchDispatcher* dispatcher) { gInstance = dispatcher; }

TouchDispatcher::~TouchDispatcher() {
  for (auto& [id, claims] : _claims) releaseAll(claims);
  for (auto& [target, listeners] : _byTarget) {
    for (EventListener* listener : listeners) {
      listener->_target = nullptr;
      listener->release();
    }
  }
}

void TouchDispatcher::addListener(EventListener* listener, Node* target) {
  if (!listener || !target || listener->_target) {
    log("INPUT", "addListener refused: %s", listener && target ? "listener already added"
                                                              : "null listener or target");
    return;
  }
  listener->retain();
  listener->_target = target;
  _byTarget[target].push_back(listener);
}

void TouchDispatcher::removeListener(EventListener* listener) {
  if (!listener || !listener->_target) return;
  auto it = _byTarget.find(listener->_target);
  if (it != _byTarget.end()) {
    std::erase(it->second, listener);
    if (it->second.empty()) _byTarget.erase(it);
  }
  for (auto& [id, claims] : _claims) {
    auto claim = std::find(claims.begin(), claims.end(), listener);
    if (claim != claims.end()) {
      claims.erase(claim);
      listener->release();
    }
  }
  listener->_target = nullptr;
  listener->release();
}

void TouchDispatcher::removeListenersForTarget(const Node* target) {
  auto it = _byTarget.find(target);
  if (it == _byTarget.end()) return;
  std::vector<EventListener*> listeners = it->second;
  for (EventListener* listener : listeners) removeListener(listener);
}

std::vector<EventListener*> TouchDispatcher::collect(EventListener::Kind kind) {
  std::vector<EventListener*> result;
  Scene* scene = Director::getInstance()->getRunningScene();
  if (!scene || _byTarget.empty()) return result;
  std::vector<Node*> order;
  collectDrawOrder(scene, order, false);
  for (auto node = order.rbegin(); node != order.rend(); ++node) {  // drawn last, asked first
    auto it = _byTarget.find(*node);
    if (it == _byTarget.end()) continue;
    for (EventListener* listener : it->second) {
      if (listener->getKind() != kind) continue;
      listener->retain();
      result.push_back(listener);
    }
  }
  return result;
}

void TouchDispatcher::releaseAll(std::vector<EventListener*>& listeners) {
  for (EventListener* listener : listeners) listener->release();
  listeners.clear();
}

void TouchDispatcher::dispatch(const TouchEvent& event) {
  if (event.touches.empty()) return;
  std::vector<EventListener*> all = collect(EventListener::Kind::TouchAllAtOnce);
  for (EventListener* base : all) {
    if (!live(base)) continue;
    auto* listener = static_cast<TouchAllAtOnceListener*>(base);
    const TouchAllAtOnceListener::Handler* handler = nullptr;
    switch (event.phase) {
      case TouchPhase::Began: handler = &listener->onTouchesBegan; break;
      case TouchPhase::Moved: handler = &listener->onTouchesMoved; break;
      case TouchPhase::Ended: handler = &listener->onTouchesEnded; break;
      case TouchPhase::Cancelled: handler = &listener->onTouchesCancelled; break;
    }
    if (*handler) (*handler)(event.touches);
  }
  releaseAll(all);
  dispatchOneByOne(event);
}

void TouchDispatcher::dispatchOneByOne(const TouchEvent& event) {
  for (const Touch& touch : event.touches) {
    if (event.phase == TouchPhase::Began) {
      if (_claims.count(touch.id)) {  // a lost end: the old press is over
        dispatchOneByOne(TouchEvent{TouchPhase::Cancelled, {touch}});
      }
      std::vector<EventListener*> listeners =
          collect(EventListener::Kind::TouchOneByOne);
      for (EventListener* base : listeners) {
        auto* listener = static_cast<TouchOneByOneListener*>(base);
        if (!live(listener) || !listener->onTouchBegan) continue;
        if (!listener->onTouchBegan(touch) || !listener->isRegistered()) continue;
        listener->retain();
        _claims[touch.id].push_back(listener);
        if (listener->swallowTouches) break;
      }
      releaseAll(listeners);
      continue;
    }
    auto it = _claims.find(touch.id);
    if (it == _claims.end()) continue;
    std::vector<EventListener*> claims = it->second;
    if (event.phase == TouchPhase::Moved) {
      for (EventListener* l : claims) l->retain();
    } else {
      _claims.erase(it);  // the touch is over; the claim references move here
    }
    for (EventListener* base : claims) {
      auto* listener = static_cast<TouchOneByOneListener*>(base);
      if (!listener->isRegistered()) continue;
      if (event.phase == TouchPhase::Moved && listener->onTouchMoved) listener->onTouchMoved(touch);
      if (event.phase == TouchPhase::Ended && listener->onTouchEnded) listener->onTouchEnded(touch);
      if (event.phase == TouchPhase::Cancelled && listener->onTouchCancelled) {
        listener->onTouchCancelled(touch);
      }
    }
    releaseAll(claims);
  }
}

void TouchDispatcher::cancelAllTouches() {
  std::vector<Touch> touches;
  for (auto& [id, claims] : _claims) touches.push_back(Touch{id, 0.0f, 0.0f});
  for (const Touch& touch : touches) dispatchOneByOne(TouchEvent{TouchPhase::Cancelled, {touch}});
}

void TouchDispatcher::dispatchKey(KeyCode key, bool pressed) {
  if (pressed && key == KeyCode::Backspace && _textReceiver) _textReceiver->deleteBackward();
  std::vector<EventListener*> listeners = collect(EventListener::Kind::Keyboard);
  for (EventListener* base : listeners) {
    auto* listener = static_cast<KeyboardListener*>(base);
    if (!live(listener)) continue;
    auto& handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
    if (handler) handler(key);
  }
  releaseAll(listeners);
}

void TouchDispatcher::dispatchMouseWheel(const Vec2& at, float dy) {
  std::vector<EventListener*> listeners =
      collect(EventListener::Kind::MouseWheel);
  for (EventListener* base : listeners) {
    auto* listener = static_cast<MouseWheelListener*>(base);
    if (live(listener) && listener->onWheel && listener->onWheel(at, dy)) break;
  }
  releaseAll(listeners);
}

void TouchDispatcher::dispatchTextInput(const std::string& utf8) {
  if (_textReceiver && !utf8.empty()) _textReceiver->insertText(utf8);
}

void TouchDispatcher::setTextInputReceiver(TextInputReceiver* receiver) {
  if (receiver == _textReceiver) return;
  _textReceiver = receiver;
  if (_textHook) _textHook(receiver != nullptr);
}

}  // namespace engine
