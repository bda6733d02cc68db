// EventListener.h: the base of input listeners. A listener is attached to a
// node (scene-graph priority): it hears events only while that node is in the
// running scene, and nodes drawn on top hear them first.
#pragma once

#include "base/Ref.h"

namespace engine {

class Node;

class EventListener : public Ref {
 public:
  enum class Kind { TouchAllAtOnce, TouchOneByOne, Keyboard, MouseWheel };

  Kind getKind() const { return _kind; }
  void setEnabled(bool enabled) { _enabled = enabled; }
  bool isEnabled() const { return _enabled; }
  Node* getTarget() const { return _target; }  // set when added to the dispatcher
  bool isRegistered() const { return _target != nullptr; }

 protected:
  explicit EventListener(Kind kind) : _kind(kind) {}

 private:
  friend class TouchDispatcher;
  Kind _kind;
  bool _enabled = true;
  Node* _target = nullptr;  // not retained: the node removes its listeners when destroyed
};

}  // namespace engine
