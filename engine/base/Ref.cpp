// Ref.cpp: reference counting and hand-off to the autorelease pool.
#include "base/Ref.h"

#include <cassert>

#include "base/AutoreleasePool.h"
#include "base/MainThread.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
  KORUMELI_CHECK_MAIN_THREAD();
  // The count starts at 1, so 0 means the object is already being deleted.
  assert(_referenceCount > 0 && "retain of a released object");
  ++_referenceCount;
}

void Ref::release() {
  KORUMELI_CHECK_MAIN_THREAD();
  assert(_referenceCount > 0 && "release of a released object");
  // Callers must not touch the object after giving up their own reference.
  if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
  KORUMELI_CHECK_MAIN_THREAD();
  // Hands over the caller's reference; the count isn't raised.
  AutoreleasePool::getInstance().add(this);
  return this;
}

}  // namespace engine
