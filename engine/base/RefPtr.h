// RefPtr.h: an owning handle on a Ref. Holding one is one retain; dropping,
// resetting or overwriting it is the matching release. Main thread only, like
// the count it moves (base/Ref.h).
//
// For references held beyond create()'s autorelease and a parent's ownership of
// its children: a member that keeps an object, a local that keeps one alive
// across a callback that may drop its last owner, a capture carried through the
// main-thread queue. A move hands the reference over without touching the count,
// so a handle may pass through another thread by moves alone; copying, resetting
// or destroying one that holds an object happens on the main thread.
#pragma once

#include <cstddef>
#include <utility>

namespace engine {

template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  explicit RefPtr(T* object) : _object(object) { retainHeld(); }  // retains
  RefPtr(const RefPtr& other) : _object(other._object) { retainHeld(); }
  RefPtr(RefPtr&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
  template <class U>
  RefPtr(const RefPtr<U>& other) : _object(other.get()) { retainHeld(); }
  template <class U>
  RefPtr(RefPtr<U>&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
  ~RefPtr() { releaseHeld(); }

  RefPtr& operator=(const RefPtr& other) {
    reset(other._object);
    return *this;
  }
  RefPtr& operator=(RefPtr&& other) noexcept {
    T* old = std::exchange(_object, std::exchange(other._object, nullptr));  // a self-move keeps it
    if (old) old->release();
    return *this;
  }
  RefPtr& operator=(T* object) {
    reset(object);
    return *this;
  }
  RefPtr& operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  // Retains the new object before releasing the old one, so resetting to the
  // object already held (or to one only it keeps alive) is safe.
  void reset(T* object = nullptr) {
    T* old = std::exchange(_object, object);
    retainHeld();
    if (old) old->release();
  }

  T* get() const { return _object; }
  T* operator->() const { return _object; }
  T& operator*() const { return *_object; }
  explicit operator bool() const { return _object != nullptr; }

  friend bool operator==(const RefPtr& a, const RefPtr& b) { return a._object == b._object; }
  friend bool operator==(const RefPtr& a, const T* b) { return a._object == b; }
  friend bool operator==(const RefPtr& a, std::nullptr_t) { return a._object == nullptr; }

 private:
  template <class U>
  friend class RefPtr;

  void retainHeld() {
    if (_object) _object->retain();
  }
  void releaseHeld() {
    if (_object) std::exchange(_object, nullptr)->release();
  }

  T* _object = nullptr;
};

}  // namespace engine
