// Ref.h: intrusive reference count shared by every engine object.
// create() hands out an autoreleased object (count 1, owned by the frame's
// pool); a parent retains its children; release() at zero deletes. Further
// owners hold a RefPtr (base/RefPtr.h) rather than pairing retain and release.
//
// Threads: the count is a plain integer, touched on the main thread only.
// Every Ref is a node, an action or a listener, made, kept and dropped by the
// frame loop; work on other threads (loaders, HTTP, ads) reaches them only
// through a function posted to the main-thread queue, which carries its RefPtr
// by move and runs (and is destroyed) on the main thread. An atomic count would
// tax every retain of the frame's walks for a hop that never happens; instead
// checked builds (base/MainThread.h) abort on a retain, release or autorelease
// from another thread.
#pragma once

namespace engine {

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain();                      // one more owner
  void release();                     // one owner less; deletes at zero
  Ref* autorelease();                 // released when the current pool drains
  unsigned getReferenceCount() const { return _referenceCount; }

 protected:
  Ref() = default;

 private:
  unsigned _referenceCount = 1;
};

// Ends a two-step creation: the object when init succeeded (autoreleased),
// null otherwise (the object is deleted).
template <class T>
T* finishCreate(T* object, bool initialised) {
  if (!initialised) {
    delete object;
    return nullptr;
  }
  object->autorelease();
  return object;
}

}  // namespace engine
