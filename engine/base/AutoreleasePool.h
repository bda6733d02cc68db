// AutoreleasePool.h: objects whose creator's reference is dropped at the end
// of the frame. Main thread only. The engine context owns the pool; getInstance()
// reaches it.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
 public:
  AutoreleasePool() = default;
  AutoreleasePool(const AutoreleasePool&) = delete;
  AutoreleasePool& operator=(const AutoreleasePool&) = delete;

  static AutoreleasePool& getInstance();  // there must be an engine context

  void add(Ref* object);   // releases it once at the next drain
  void drain();            // releases everything added so far (objects added while draining wait)
  bool contains(const Ref* object) const;
  size_t size() const { return _objects.size(); }

 private:
  friend class EngineContext;  // installs its own pool as the one getInstance() returns
  static void setInstance(AutoreleasePool* pool);

  std::vector<Ref*> _objects;
};

}  // namespace engine
