// TreeObserver.h: what a layer above base hears from the node tree, so it can drop
// what it keeps about a node or a screen without base knowing that layer. The touch
// dispatcher (input) is the one observer; the director calls it. Main thread only.
#pragma once

namespace engine {

class Node;

class TreeObserver {
 public:
  virtual ~TreeObserver() = default;
  // From the node's destructor: nothing may refer to the node afterwards.
  virtual void nodeDestroyed(const Node* node) = 0;
  // The running scene is leaving (a scene change or the director's end): touches held on it end.
  virtual void runningSceneLeaving() = 0;
};

}  // namespace engine
