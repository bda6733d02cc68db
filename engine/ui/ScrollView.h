// ScrollView.h: a clipping window onto a larger inner container. Dragging
// moves the container (within its bounds, no overscroll); a flick keeps it
// moving with decaying speed; the wheel scrolls it. Children added to the
// scroll view go into the inner container, and name lookups search there.
//
// Presses on buttons inside are handed over to the scroll view once the
// finger has moved more than DRAG_THRESHOLD, so dragging never clicks.
#pragma once

#include <functional>
#include <vector>

#include "input/MouseWheelListener.h"
#include "ui/Widget.h"

namespace engine {

class ScrollView : public Widget {
 public:
  enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
  enum class EventType {
    SCROLL_TO_TOP, SCROLL_TO_BOTTOM, SCROLL_TO_LEFT, SCROLL_TO_RIGHT,  // a bound was reached
    SCROLLING,            // moved by a drag
    CONTAINER_MOVED,      // the inner container moved, for any reason
    SCROLLING_BEGAN, SCROLLING_ENDED,
    AUTOSCROLL_ENDED,     // a scrollTo or an inertial move came to rest
  };
  using EventHandler = std::function<void(Ref* sender, EventType type)>;

  static constexpr float DRAG_THRESHOLD = 8.0f;    // design units before a press becomes a drag
  static constexpr float WHEEL_STEP = 60.0f;       // design units per wheel step
  static constexpr float INERTIA_DECAY = 0.05f;    // speed kept after one second of coasting
  static constexpr float MIN_INERTIA_SPEED = 20.0f;  // design units per second

  static ScrollView* create();
  bool init() override;
  ~ScrollView() override;

  void setDirection(Direction direction) { _direction = direction; }
  Direction getDirection() const { return _direction; }
  Widget* getInnerContainer() const { return _inner; }
  void setInnerContainerSize(const Size& size);  // at least the view's size; keeps the top in place
  const Size& getInnerContainerSize() const;
  void setInnerContainerPosition(const Vec2& position);  // clamped to the bounds
  const Vec2& getInnerContainerPosition() const;
  void setContentSize(const Size& size) override;

  void jumpToTop();
  void jumpToBottom();
  void scrollToTop(float seconds, bool attenuated);     // attenuated: ease out
  void scrollToBottom(float seconds, bool attenuated);
  void stopAutoScroll();
  bool isAutoScrolling() const { return _autoScroll || _inertia; }
  void addEventListener(EventHandler handler) { _eventHandler = std::move(handler); }

  void setClippingEnabled(bool on) { _clipping = on; }
  bool isClippingEnabled() const override { return _clipping; }
  void setInertiaScrollEnabled(bool on) { _inertiaEnabled = on; }

  using Widget::addChild;
  void addChild(Node* child, int localZOrder = 0) override;  // into the inner container
  using Widget::getChildByName;  // the typed look-up
  Node* getChildByName(std::string_view name) const override;  // the inner container's children, then its own
  void interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) override;
  bool scrollByWheel(const Vec2& at, float steps);  // the wheel hook; true when it scrolled
  void update(float dt) override;

 protected:
  bool onTouchBegan(const Touch& touch) override;
  void onTouchMoved(const Touch& touch) override;
  void onTouchEnded(const Touch& touch) override;
  void onTouchCancelled(const Touch& touch) override;

 private:
  struct Sample {
    float time;
    Vec2 delta;
  };

  enum class Source { None, Self, Child };  // who reports the tracked press
  bool follows(Source source, int touchId) const;
  void beginDrag(const Vec2& at, Source source, int touchId);
  void dragTo(const Vec2& at);
  void endDrag();
  void moveInner(const Vec2& delta);  // clamped; fires the events
  Vec2 clamp(const Vec2& position) const;
  Vec2 minPosition() const;
  void scrollTo(const Vec2& target, float seconds, bool attenuated);
  void notify(EventType type);

  Widget* _inner = nullptr;  // child, owned by the tree
  RefPtr<MouseWheelListener> _wheel;
  Direction _direction = Direction::VERTICAL;
  bool _clipping = true;
  bool _inertiaEnabled = true;
  EventHandler _eventHandler;

  bool _tracking = false;  // a press is being followed (ours or a child's)
  Source _source = Source::None;  // a child that does not swallow reports the same press twice
  int _touchId = 0;
  bool _dragging = false;  // it moved far enough to scroll
  Vec2 _pressStart;
  Vec2 _lastTouch;
  float _clock = 0.0f;  // seconds, advanced by update
  std::vector<Sample> _samples;

  bool _inertia = false;
  Vec2 _velocity;
  bool _autoScroll = false;
  Vec2 _autoFrom;
  Vec2 _autoTo;
  float _autoElapsed = 0.0f;
  float _autoDuration = 0.0f;
  bool _autoAttenuated = false;
};

}  // namespace engine
