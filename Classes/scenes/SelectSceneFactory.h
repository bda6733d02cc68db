// SelectSceneFactory.h: the one place that makes the music select screen, for the
// screens that lead to it (start-up sync, result, a play that cannot start).
#pragma once

namespace engine {
class Scene;
}

class SelectSceneFactory {
 public:
  static engine::Scene* createScene();
};
