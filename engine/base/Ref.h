// Ref.h: intrusive reference count shared by every engine object.
// create() hands out an autoreleased object (count 1, owned by the frame's
// pool); a parent retains its children; release() at zero deletes.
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
