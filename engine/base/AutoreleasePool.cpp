// AutoreleasePool.cpp: the frame's pool of pending releases.
#include "base/AutoreleasePool.h"

#include <algorithm>

#include "base/Ref.h"

namespace engine {

AutoreleasePool& AutoreleasePool::getInstance() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::add(Ref* object) { _objects.push_back(object); }

void AutoreleasePool::drain() {
  std::vector<Ref*> batch;
  batch.swap(_objects);
  for (Ref* object : batch) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
