// Scene.h: the root of one screen; the Director runs one scene at a time.
// Cameras anywhere below it register here while they are running.
#pragma once

#include <vector>

#include "base/Node.h"

namespace engine {

class Camera;

class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;

  const std::vector<Camera*>& getCameras() const { return _cameras; }  // in arrival order
  void addCamera(Camera* camera);
  void removeCamera(Camera* camera);

 private:
  std::vector<Camera*> _cameras;  // not retained: each removes itself on exit
};

}  // namespace engine
