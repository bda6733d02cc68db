// Ref.cpp: reference counting and hand-off to the autorelease pool.
#include "base/Ref.h"

#include <cassert>

#include "base/AutoreleasePool.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
  assert(_referenceCount > 0 && "retain of a released object");
  ++_referenceCount;
}

void Ref::release() {
  assert(_referenceCount > 0 && "release of a released object");
  if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::getInstance().add(this);
  return this;
}

}  // namespace engine
