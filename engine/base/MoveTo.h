// MoveTo.h: moves a node from where it is at the start to a position.
#pragma once

#include "base/ActionInterval.h"
#include "base/Vec2.h"

namespace engine {

class MoveTo : public ActionInterval {
 public:
  static MoveTo* create(float duration, const Vec2& to);  // seconds, parent space
  void startWithTarget(Node* target) override;
  void update(float progress) override;

 private:
  MoveTo(float duration, const Vec2& to) : ActionInterval(duration), _to(to) {}
  Vec2 _from;
  Vec2 _to;
};

}  // namespace engine
