// SoundNodePool.h: holds one reference to every source, so that a node leaves the
// mix only on the audio thread, between blocks, once nobody else holds it. The
// sweep cuts such a node out of the tree and hands it to the main thread to be
// freed, since freeing a long decoded music takes milliseconds of a block.
#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "sound/SoundNode.h"
#include "sound/SoundReleaseQueue.h"

namespace sound {

class SoundNodePool {
 public:
  // Created during start-up, before the device runs, so the audio thread never creates it.
  static SoundNodePool* getInstance();
  static void releaseInstance();  // destroys the pool and its references; device stopped first

  void addNode(const std::shared_ptr<SoundNode>& node);  // safe from any thread

  // Audio thread, last step of every block: every node only the pool holds leaves
  // the tree and its commands and goes to the release queue. When the queue is
  // full it stays here, out of the mix, until a later block finds room.
  void checkGarbageCollection();

  // Main thread (one thread only), once per frame: frees the nodes the sweeps have
  // handed over, with their buffers. Returns how many.
  size_t freeSweptNodes();

  size_t getNodeCount();  // nodes still in the pool; safe from any thread
  size_t getSweptCount() const { return _swept.size(); }  // handed over, not yet freed

 private:
  SoundNodePool() = default;

  // The guard keeps an append from overlapping the sweep. Lock order: the
  // guard, then the command queue's mutex (a swept node removes its commands).
  std::mutex _guard;
  std::deque<std::shared_ptr<SoundNode>> _nodes;
  SoundReleaseQueue _swept;
};

}  // namespace sound
