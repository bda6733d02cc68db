// SoundNodePool.cpp: appends, the per-block sweep and the freeing of what it swept.
#include "sound/SoundNodePool.h"

namespace sound {

namespace {
SoundNodePool* gInstance = nullptr;
}

SoundNodePool* SoundNodePool::getInstance() {
  if (!gInstance) gInstance = new SoundNodePool();
  return gInstance;
}

void SoundNodePool::releaseInstance() {
  delete gInstance;
  gInstance = nullptr;
}

void SoundNodePool::addNode(const std::shared_ptr<SoundNode>& node) {
  if (!node) return;
  std::lock_guard<std::mutex> lock(_guard);
  _nodes.push_back(node);
}

void SoundNodePool::checkGarbageCollection() {
  std::lock_guard<std::mutex> lock(_guard);
  // A count of 1 cannot rise again: only the pool holds the node and no weak
  // references are handed out, so nobody can queue a command for it any more.
  for (auto it = _nodes.begin(); it != _nodes.end();) {
    if (it->use_count() != 1) {
      ++it;
      continue;
    }
    (*it)->leaveTree();
    if (_swept.push(*it)) {
      it = _nodes.erase(it);  // an empty pointer: nothing is freed here
    } else {
      ++it;
    }
  }
}

size_t SoundNodePool::freeSweptNodes() { return _swept.drain(); }

size_t SoundNodePool::getNodeCount() {
  std::lock_guard<std::mutex> lock(_guard);
  return _nodes.size();
}

}  // namespace sound
