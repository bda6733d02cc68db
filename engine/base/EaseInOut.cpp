// EaseInOut.cpp: the power in-out curve over the inner action's progress.
#include "base/EaseInOut.h"

#include <cassert>
#include <cmath>

namespace engine {

// Reshapes the progress handed to an inner action: start and stop are passed on to it, and each
// update gives it an eased value. The duration is copied from the inner action at construction, so
// a null one is refused first.
EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
  if (!inner) return nullptr;
  auto* action = new EaseInOut(inner, rate);
  action->autorelease();
  return action;
}

EaseInOut::EaseInOut(ActionInterval* inner, float rate)
    : ActionInterval(inner->getDuration()), _inner(inner), _rate(rate) {}

EaseInOut::~EaseInOut() = default;

void EaseInOut::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _inner->startWithTarget(target);
}

void EaseInOut::stop() {
  _inner->stop();
  ActionInterval::stop();
}

void EaseInOut::update(float progress) {
  float t = progress * 2.0f;
  // With rate 2, progress 0.25 gives 0.125 and 0.75 gives 0.875; the halves meet at 0.5.
  float eased = t < 1.0f ? 0.5f * std::pow(t, _rate) : 1.0f - 0.5f * std::pow(2.0f - t, _rate);
  _inner->update(eased);
}

}  // namespace engine
