// SoundNodePool.h: holds one reference to every source, so that a node is only
// ever destroyed on the audio thread, between blocks, once nobody else holds it.
#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "sound/SoundNode.h"

namespace sound {

class SoundNodePool {
 public:
  // Created during start-up, before the device runs, so the audio thread never creates it.
  static SoundNodePool* getInstance();
  static void releaseInstance();  // destroys the pool and its references; device stopped first

  void addNode(const std::shared_ptr<SoundNode>& node);  // safe from any thread

  // Audio thread, last step of every block: destroys every node only the pool holds.
  void checkGarbageCollection();

  size_t getNodeCount();  // safe from any thread

 private:
  SoundNodePool() = default;

  // The guard keeps an append from overlapping the sweep. Lock order: the
  // guard, then the command queue's mutex (a dying node removes its commands).
  std::mutex _guard;
  std::deque<std::shared_ptr<SoundNode>> _nodes;
};

}  // namespace sound
