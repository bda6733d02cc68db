// AutoreleasePool.h: objects whose creator's reference is dropped at the end
// of the frame. Main thread only.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
 public:
  static AutoreleasePool& getInstance();

  void add(Ref* object);   // releases it once at the next drain
  void drain();            // releases everything added so far (objects added while draining wait)
  bool contains(const Ref* object) const;
  size_t size() const { return _objects.size(); }

 private:
  std::vector<Ref*> _objects;
};

}  // namespace engine
