// Action.h: something a node runs over time (a move, a timeline). The node
// retains it while it runs; the scheduler steps it once per frame.
#pragma once

#include "base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  virtual void startWithTarget(Node* target) { _target = target; }  // by Node::runAction
  virtual void stop() { _target = nullptr; }                          // finished or stopped
  virtual void step(float dt) = 0;                                    // seconds since last frame
  virtual bool isDone() const = 0;

  Node* getTarget() const { return _target; }
  int getTag() const { return _tag; }
  void setTag(int tag) { _tag = tag; }

 protected:
  Action() = default;
  Node* _target = nullptr;  // not retained: the target owns the action

 private:
  int _tag = INVALID_TAG;
};

}  // namespace engine
