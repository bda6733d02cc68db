// ScrollView.cpp: drags, hand-over from children, inertia, auto scroll and the wheel.
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "input/MouseWheelListener.h"
#include "input/TouchDispatcher.h"

namespace engine {

namespace {
// Moves an inner container under the view in answer to drags, wheel steps, jumps, timed scrolls
// and inertia. Content goes into the container, whose y is 0 when its bottom shows and view height
// minus container height when its top shows. Touches come directly or from a child through
// interceptTouchEvent(), and both routes feed beginDrag(), dragTo() and endDrag(). update()
// advances the clock that stamps drag samples, then runs either the timed scroll or inertia. These
// motions all end in moveInner(), which clamps the position and sends the movement events.
constexpr float SAMPLE_WINDOW = 0.1f;  // seconds of moves that make up a flick's speed
}

ScrollView* ScrollView::create() {
  auto* view = new ScrollView();
  return finishCreate(view, view->init());
}

bool ScrollView::init() {
  if (!Widget::init()) return false;
  _inner = Widget::create();
  if (!_inner) return false;
  // _inner is already set, so the overriding addChild() would add the container to itself.
  Widget::addChild(_inner, 0);
  setTouchEnabled(true);
  _wheel.reset(MouseWheelListener::create());
  // The callback holds a bare this, so the destructor has to take the listener off the dispatcher.
  _wheel->onWheel = [this](const Vec2& at, float dy) { return scrollByWheel(at, dy); };
  TouchDispatcher::getInstance()->addListener(_wheel.get(), this);
  scheduleUpdate();
  return true;
}

ScrollView::~ScrollView() {
  // None once the engine context is gone: its dispatcher let the listener go then.
  if (_wheel) {
    if (TouchDispatcher* touches = TouchDispatcher::getInstance()) touches->removeListener(_wheel.get());
  }
}

void ScrollView::addChild(Node* child, int localZOrder) {
  if (_inner) {
    _inner->addChild(child, localZOrder);
  } else {
    Widget::addChild(child, localZOrder);
  }
}

Node* ScrollView::getChildByName(std::string_view name) const {
  // Content is searched before the view's own children, so it wins when a name occurs in both.
  if (Node* found = _inner ? _inner->getChildByName(name) : nullptr) return found;
  return Widget::getChildByName(name);
}

// --- Geometry ----------------------------------------------------------------------------

void ScrollView::setContentSize(const Size& size) {
  Widget::setContentSize(size);
  if (!_inner) return;
  Size inner = _inner->getContentSize();
  // The container grows with the view but does not shrink with it: 300 high in a view of 400 it
  // becomes 400, and stays so when the view returns to 300.
  _inner->setContentSize(Size(std::max(inner.width, size.width), std::max(inner.height, size.height)));
  _inner->setPosition(clamp(_inner->getPosition()));
}

void ScrollView::setInnerContainerSize(const Size& size) {
  const Size& view = getContentSize();
  Size fitted(std::max(size.width, view.width), std::max(size.height, view.height));
  // Keeping the gap between the two top edges holds the content in place as the height changes.
  // With a view of 100 and a container of 200 at y -100 the gap is 0; growing to 300 moves it to
  // 100 - 300 - 0 = -200, still at the top.
  float topGap = view.height - (_inner->getPositionY() + _inner->getContentSize().height);
  _inner->setContentSize(fitted);
  _inner->setPosition(clamp(Vec2(_inner->getPositionX(), view.height - fitted.height - topGap)));
}

const Size& ScrollView::getInnerContainerSize() const { return _inner->getContentSize(); }

const Vec2& ScrollView::getInnerContainerPosition() const { return _inner->getPosition(); }

void ScrollView::setInnerContainerPosition(const Vec2& position) {
  moveInner(clamp(position) - _inner->getPosition());
}

Vec2 ScrollView::minPosition() const {
  const Size& view = getContentSize();
  const Size& inner = _inner->getContentSize();
  // A view 100 high over a container 300 high gives -200. The cap at 0 keeps the lower bound from
  // passing the upper one, which std::clamp() requires.
  return {std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height)};
}

Vec2 ScrollView::clamp(const Vec2& p) const {
  Vec2 low = minPosition();
  return {std::clamp(p.x, low.x, 0.0f), std::clamp(p.y, low.y, 0.0f)};
}

void ScrollView::moveInner(const Vec2& delta) {
  Vec2 from = _inner->getPosition();
  Vec2 to = clamp(from + delta);
  // Pushing against a limit sends no events.
  if (to == from) return;
  _inner->setPosition(to);
  notify(EventType::CONTAINER_MOVED);
  Vec2 low = minPosition();
  // Edge events mark the arrival, not the stay. Exact comparison works because a clamped
  // coordinate is the limit value itself.
  if (to.y == low.y && from.y != low.y) notify(EventType::SCROLL_TO_TOP);
  if (to.y == 0.0f && from.y != 0.0f) notify(EventType::SCROLL_TO_BOTTOM);
  if (to.x == 0.0f && from.x != 0.0f) notify(EventType::SCROLL_TO_LEFT);
  if (to.x == low.x && from.x != low.x) notify(EventType::SCROLL_TO_RIGHT);
}

// --- Jumps and auto scroll ------------------------------------------------------------------

void ScrollView::jumpToTop() {
  // A running scroll or inertia would otherwise pull the container away again on the next update.
  stopAutoScroll();
  setInnerContainerPosition(Vec2(_inner->getPositionX(), minPosition().y));
}

void ScrollView::jumpToBottom() {
  stopAutoScroll();
  setInnerContainerPosition(Vec2(_inner->getPositionX(), 0.0f));
}

void ScrollView::scrollToTop(float seconds, bool attenuated) {
  scrollTo(Vec2(_inner->getPositionX(), minPosition().y), seconds, attenuated);
}

void ScrollView::scrollToBottom(float seconds, bool attenuated) {
  scrollTo(Vec2(_inner->getPositionX(), 0.0f), seconds, attenuated);
}

void ScrollView::scrollTo(const Vec2& target, float seconds, bool attenuated) {
  stopAutoScroll();
  // Handled apart because update() divides by the duration; the end is still reported.
  if (seconds <= 0.0f) {
    setInnerContainerPosition(target);
    notify(EventType::AUTOSCROLL_ENDED);
    return;
  }
  _autoScroll = true;
  _autoFrom = _inner->getPosition();
  // Clamped up front so that the easing is spread over the distance really covered.
  _autoTo = clamp(target);
  _autoElapsed = 0.0f;
  _autoDuration = seconds;
  _autoAttenuated = attenuated;
}

// Stops both kinds of motion without sending AUTOSCROLL_ENDED.
void ScrollView::stopAutoScroll() {
  _autoScroll = false;
  _inertia = false;
}

void ScrollView::update(float dt) {
  _clock += dt;
  if (_autoScroll) {
    _autoElapsed += dt;
    float t = std::min(1.0f, _autoElapsed / _autoDuration);
    // Cubic ease-out: at half the time 1 - 0.5 * 0.5 * 0.5 = 0.875 of the way is done. It still
    // reaches exactly 1 at the end, which the test below needs.
    if (_autoAttenuated) t = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    setInnerContainerPosition(_autoFrom + (_autoTo - _autoFrom) * t);
    if (t >= 1.0f) {
      // Cleared before the event, so a scroll started by the handler is not switched off here.
      _autoScroll = false;
      notify(EventType::AUTOSCROLL_ENDED);
    }
  } else if (_inertia) {
    Vec2 before = _inner->getPosition();
    moveInner(_velocity * dt);
    // With dt as the exponent, the loss of speed depends on elapsed time and not on the frame
    // rate.
    _velocity = _velocity * std::pow(INERTIA_DECAY, dt);
    // An unchanged position means the container has reached its limit.
    if (_inner->getPosition() == before || _velocity.length() < MIN_INERTIA_SPEED) {
      _inertia = false;
      notify(EventType::AUTOSCROLL_ENDED);
    }
  }
}

// --- Touches ---------------------------------------------------------------------------------

bool ScrollView::follows(Source source, int touchId) const {
  return _tracking && _source == source && _touchId == touchId;
}

void ScrollView::beginDrag(const Vec2& at, Source source, int touchId) {
  if (_tracking && _source == Source::Child && source == Source::Self) return;  // already followed
  stopAutoScroll();
  _tracking = true;
  _source = source;
  _touchId = touchId;
  _dragging = false;
  _pressStart = _lastTouch = at;
  _samples.clear();
}

void ScrollView::dragTo(const Vec2& at) {
  if (!_tracking) return;
  if (!_dragging) {
    // Until the threshold is passed the touch stays a press. _lastTouch is not moved meanwhile, so
    // the first step of the drag includes the distance covered so far.
    if (at.distance(_pressStart) <= DRAG_THRESHOLD) return;
    _dragging = true;
    notify(EventType::SCROLLING_BEGAN);
  }
  Vec2 delta = at - _lastTouch;
  if (_direction == Direction::VERTICAL) delta.x = 0.0f;
  if (_direction == Direction::HORIZONTAL) delta.y = 0.0f;
  if (_direction == Direction::NONE) delta = Vec2::ZERO;
  _lastTouch = at;
  // The delta is stored after the direction filter, so inertia in a vertical view has no sideways
  // speed.
  _samples.push_back({_clock, delta});
  std::erase_if(_samples, [this](const Sample& s) { return s.time < _clock - SAMPLE_WINDOW; });
  moveInner(delta);
  notify(EventType::SCROLLING);
}

void ScrollView::endDrag() {
  if (!_tracking) return;
  _tracking = false;
  _source = Source::None;
  if (!_dragging) return;
  _dragging = false;
  notify(EventType::SCROLLING_ENDED);
  if (!_inertiaEnabled || _samples.empty()) return;
  Vec2 sum;
  for (const Sample& s : _samples) sum += s.delta;
  // The span runs up to the release, so a finger that rests first gives a slower flick. The floor
  // avoids dividing by zero when the samples share one clock value: 30 units then give 1800 per
  // second.
  float span = std::max(_clock - _samples.front().time, 1.0f / 60.0f);
  _velocity = sum * (1.0f / span);
  _inertia = _velocity.length() >= MIN_INERTIA_SPEED;
}

bool ScrollView::onTouchBegan(const Touch& touch) {
  if (!Widget::onTouchBegan(touch)) return false;
  beginDrag(Vec2(touch.x, touch.y), Source::Self, touch.id);
  return true;
}

void ScrollView::onTouchMoved(const Touch& touch) {
  Widget::onTouchMoved(touch);
  if (follows(Source::Self, touch.id)) dragTo(Vec2(touch.x, touch.y));
}

void ScrollView::onTouchEnded(const Touch& touch) {
  Widget::onTouchEnded(touch);
  if (follows(Source::Self, touch.id)) endDrag();
}

void ScrollView::onTouchCancelled(const Touch& touch) {
  Widget::onTouchCancelled(touch);
  if (follows(Source::Self, touch.id)) endDrag();
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) {
  Vec2 at(touch.x, touch.y);
  switch (type) {
    case TouchEventType::BEGAN: beginDrag(at, Source::Child, touch.id); break;
    case TouchEventType::MOVED:
      if (!follows(Source::Child, touch.id)) break;
      dragTo(at);
      // Past the threshold the touch belongs to the scroll, so the child gives up its press.
      if (_dragging) sender->cancelPress();
      break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELLED:
      if (follows(Source::Child, touch.id)) endDrag();
      break;
  }
  Widget::interceptTouchEvent(type, sender, touch);  // nested scroll views hear it too
}

bool ScrollView::scrollByWheel(const Vec2& at, float steps) {
  // A step is taken only over a visible, enabled and unclipped spot of the view; it then counts as
  // handled even if the container is already at its limit.
  if (!isVisibleInTree() || !isEnabled() || !hitTest(at) || isClippedAt(at)) return false;
  stopAutoScroll();
  // A step away from the user shows what is above: the container moves down.
  Vec2 delta = _direction == Direction::HORIZONTAL ? Vec2(steps * WHEEL_STEP, 0.0f)
                                                   : Vec2(0.0f, -steps * WHEEL_STEP);
  moveInner(delta);
  return true;
}

void ScrollView::notify(EventType type) {
  if (_eventHandler) _eventHandler(this, type);
}

}  // namespace engine
