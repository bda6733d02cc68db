// Widget.h: a node that takes single touches: hit test on its content
// rectangle, highlight while pressed inside, click on release inside,
// swallowing so widgets underneath do not hear the same touch.
//
// Parent widgets (scroll views) see their children's touches first through
// interceptTouchEvent and may take a press over (cancelPress), so dragging a
// list that is full of buttons scrolls it instead of clicking.
#pragma once

#include <functional>

#include "base/Node.h"
#include "base/RefPtr.h"
#include "input/Touch.h"
#include "input/TouchOneByOneListener.h"

namespace engine {

class Widget : public Node {
 public:
  enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELLED };
  using TouchHandler = std::function<void(Ref* sender, TouchEventType type)>;
  using ClickHandler = std::function<void(Ref* sender)>;

  static Widget* create();
  bool init() override;
  ~Widget() override;

  // --- Touch ---------------------------------------------------------------------
  virtual void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return _touchEnabled; }
  void setSwallowTouches(bool swallow);  // default on
  bool isSwallowTouches() const;
  void setPropagateTouchEvents(bool on) { _propagate = on; }  // parents may intercept (default on)
  bool isPropagateTouchEvents() const { return _propagate; }
  virtual void setEnabled(bool enabled) { _enabled = enabled; }  // a disabled widget ignores touches
  bool isEnabled() const { return _enabled; }
  bool isHighlighted() const { return _highlighted; }

  void addTouchEventListener(TouchHandler handler) { _touchHandler = std::move(handler); }
  void addClickEventListener(ClickHandler handler) { _clickHandler = std::move(handler); }

  virtual bool hitTest(const Vec2& world) const;  // inside the content rectangle
  bool isClippedAt(const Vec2& world) const;       // hidden there by a clipping ancestor
  virtual bool isClippingEnabled() const { return false; }

  const Vec2& getTouchBeganPosition() const { return _touchBegan; }
  const Vec2& getTouchMovePosition() const { return _touchMoved; }
  const Vec2& getTouchEndPosition() const { return _touchEnded; }

  // Called by a child widget about one of its touches, before the child acts on
  // it. By default passed on up, so plain containers between do not hide it.
  virtual void interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch);
  void cancelPress();  // the current press ends without a click (a parent took it over)

 protected:
  virtual bool onTouchBegan(const Touch& touch);
  virtual void onTouchMoved(const Touch& touch);
  virtual void onTouchEnded(const Touch& touch);
  virtual void onTouchCancelled(const Touch& touch);
  virtual void onPressStateChanged() {}
  virtual void releaseUpEvent();  // release inside: touch ENDED, then the click listener
  void setHighlighted(bool on);
  void propagate(TouchEventType type, const Touch& touch);
  Widget* getParentWidget() const;

 private:
  RefPtr<TouchOneByOneListener> _listener;
  bool _touchEnabled = false;
  bool _enabled = true;
  bool _propagate = true;
  bool _highlighted = false;
  bool _pressCancelled = false;
  Vec2 _touchBegan;
  Vec2 _touchMoved;
  Vec2 _touchEnded;
  TouchHandler _touchHandler;
  ClickHandler _clickHandler;
};

}  // namespace engine
