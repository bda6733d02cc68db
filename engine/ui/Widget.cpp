// Widget.cpp: the single-touch state machine shared by every widget.
#include "ui/Widget.h"

#include "input/TouchDispatcher.h"
#include "input/TouchOneByOneListener.h"

namespace engine {

Widget* Widget::create() {
  auto* widget = new Widget();
  return finishCreate(widget, widget->init());
}

bool Widget::init() {
  _listener.reset(TouchOneByOneListener::create());
  _listener->swallowTouches = true;
  // The callbacks hold a plain pointer to this widget, which is why the destructor has to take the
  // listener out of the dispatcher.
  _listener->onTouchBegan = [this](const Touch& t) { return onTouchBegan(t); };
  _listener->onTouchMoved = [this](const Touch& t) { onTouchMoved(t); };
  _listener->onTouchEnded = [this](const Touch& t) { onTouchEnded(t); };
  _listener->onTouchCancelled = [this](const Touch& t) { onTouchCancelled(t); };
  return true;
}

Widget::~Widget() {
  // None once the engine context is gone: its dispatcher let the listener go then.
  if (_listener) {
    if (TouchDispatcher* touches = TouchDispatcher::getInstance()) touches->removeListener(_listener.get());
  }
}

void Widget::setTouchEnabled(bool enabled) {
  // Returning when nothing changes keeps the listener from being registered twice. Before init
  // there is no listener, and the flag then stays as it was.
  if (enabled == _touchEnabled || !_listener) return;
  _touchEnabled = enabled;
  TouchDispatcher* dispatcher = TouchDispatcher::getInstance();
  if (enabled) {
    dispatcher->addListener(_listener.get(), this);
  } else {
    dispatcher->removeListener(_listener.get());
  }
}

void Widget::setSwallowTouches(bool swallow) {
  if (_listener) _listener->swallowTouches = swallow;
}

bool Widget::isSwallowTouches() const { return _listener && _listener->swallowTouches; }

// The point is brought into the widget's own space first, so the plain rectangle test holds
// however the widget or its ancestors are moved or scaled.
bool Widget::hitTest(const Vec2& world) const {
  Vec2 local = convertToNodeSpace(world);
  return Rect(0, 0, getContentSize().width, getContentSize().height).containsPoint(local);
}

// Checks every ancestor, since any clipping one can hide the point; nodes that are not widgets are
// passed over. The widget's own clipping plays no part.
bool Widget::isClippedAt(const Vec2& world) const {
  for (Node* node = getParent(); node; node = node->getParent()) {
    auto* widget = dynamic_cast<Widget*>(node);
    if (widget && widget->isClippingEnabled() && !widget->hitTest(world)) return true;
  }
  return false;
}

Widget* Widget::getParentWidget() const {
  for (Node* node = getParent(); node; node = node->getParent()) {
    if (auto* widget = dynamic_cast<Widget*>(node)) return widget;
  }
  return nullptr;
}

void Widget::setHighlighted(bool on) {
  if (on == _highlighted) return;
  _highlighted = on;
  onPressStateChanged();
}

// Starts the report to the parents with this widget as sender. interceptTouchEvent passes that
// sender on unchanged, so a scroll view several levels up still knows which widget was pressed. A
// widget with propagation off ends the chain.
void Widget::propagate(TouchEventType type, const Touch& touch) {
  if (!_propagate) return;
  if (Widget* parent = getParentWidget()) parent->interceptTouchEvent(type, this, touch);
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) {
  if (!_propagate) return;
  if (Widget* parent = getParentWidget()) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::cancelPress() {
  // The flag stays set until the next press begins, so later moves cannot highlight the widget
  // again and the release reports CANCELLED.
  _pressCancelled = true;
  setHighlighted(false);
}

bool Widget::onTouchBegan(const Touch& touch) {
  Vec2 at(touch.x, touch.y);
  if (!_enabled || !_touchEnabled || !isVisibleInTree() || !hitTest(at) || isClippedAt(at)) {
    return false;
  }
  RefPtr<Widget> held(this);  // a handler may remove this widget
  _touchBegan = _touchMoved = at;
  // Reset before propagate: a parent may call cancelPress from there, and a later reset would undo
  // it.
  _pressCancelled = false;
  setHighlighted(true);
  propagate(TouchEventType::BEGAN, touch);
  if (_touchHandler) _touchHandler(this, TouchEventType::BEGAN);
  return true;
}

void Widget::onTouchMoved(const Touch& touch) {
  RefPtr<Widget> held(this);
  _touchMoved = Vec2(touch.x, touch.y);
  // Parents go first, so a takeover during this very move already keeps the next line from
  // restoring the highlight.
  propagate(TouchEventType::MOVED, touch);
  if (!_pressCancelled) setHighlighted(hitTest(_touchMoved));
  if (_touchHandler) _touchHandler(this, TouchEventType::MOVED);
}

void Widget::onTouchEnded(const Touch& touch) {
  RefPtr<Widget> held(this);
  _touchEnded = Vec2(touch.x, touch.y);
  propagate(TouchEventType::ENDED, touch);
  // The last move decides: a press dragged out (or taken over) does not click.
  bool inside = _highlighted && !_pressCancelled && hitTest(_touchEnded);
  // Cleared only after inside has been worked out from it, and before the handlers run, so they
  // see the widget released.
  setHighlighted(false);
  // A widget disabled during the press gets CANCELLED instead of a click, even when released
  // inside.
  if (inside && _enabled) {
    releaseUpEvent();
  } else if (_touchHandler) {
    _touchHandler(this, TouchEventType::CANCELLED);
  }
}

void Widget::onTouchCancelled(const Touch& touch) {
  RefPtr<Widget> held(this);
  propagate(TouchEventType::CANCELLED, touch);
  setHighlighted(false);
  if (_touchHandler) _touchHandler(this, TouchEventType::CANCELLED);
}

// Runs only for a release that counts as a click. An override can add its own step around the
// handlers, as TextField does to take the focus; the caller keeps the widget alive throughout.
void Widget::releaseUpEvent() {
  if (_touchHandler) _touchHandler(this, TouchEventType::ENDED);
  if (_clickHandler) _clickHandler(this);
}

}  // namespace engine
