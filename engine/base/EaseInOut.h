// EaseInOut.h: runs an inner timed action with slow start and slow end.
#pragma once

#include "base/ActionInterval.h"
#include "base/RefPtr.h"

namespace engine {

class EaseInOut : public ActionInterval {
 public:
  // rate > 1 sharpens the curve; 2 is the usual quadratic in-out.
  static EaseInOut* create(ActionInterval* inner, float rate);
  ~EaseInOut() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float progress) override;
  ActionInterval* getInner() const { return _inner.get(); }

 private:
  EaseInOut(ActionInterval* inner, float rate);
  RefPtr<ActionInterval> _inner;
  float _rate;
};

}  // namespace engine
