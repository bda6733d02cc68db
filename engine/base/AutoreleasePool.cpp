// AutoreleasePool.cpp: the frame's pool of pending releases.
#include "base/AutoreleasePool.h"

#include <algorithm>
#include <cassert>

#include "base/Ref.h"

namespace engine {

namespace {
// Holds raw pointers whose release is put off until drain, which releases an object once for each
// time it was added. setInstance must install a pool before getInstance is used.
AutoreleasePool* gInstance = nullptr;
}  // namespace

AutoreleasePool& AutoreleasePool::getInstance() {
  assert(gInstance && "no engine context: build one before making engine objects");
  return *gInstance;
}

void AutoreleasePool::setInstance(AutoreleasePool* pool) { gInstance = pool; }

void AutoreleasePool::add(Ref* object) { _objects.push_back(object); }

void AutoreleasePool::drain() {
  std::vector<Ref*> batch;
  // Emptied first because a release can lead to another add, which would invalidate a loop over
  // _objects.
  batch.swap(_objects);
  for (Ref* object : batch) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
