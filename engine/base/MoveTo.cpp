// MoveTo.cpp: linear interpolation of the position.
#include "base/MoveTo.h"

#include "base/Node.h"

namespace engine {

// The creator's reference goes to the pool, so callers retain what they keep.
MoveTo* MoveTo::create(float duration, const Vec2& to) {
  auto* action = new MoveTo(duration, to);
  action->autorelease();
  return action;
}

void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _from = target->getPosition();
}

void MoveTo::update(float progress) {
  // Progress 0.25 from x 10 to x 30 gives 10 + 20 * 0.25 = 15.
  if (_target) _target->setPosition(_from + (_to - _from) * progress);
}

}  // namespace engine
