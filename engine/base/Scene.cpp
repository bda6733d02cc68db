// Scene.cpp: a design-sized root node with its cameras.
#include "base/Scene.h"

#include <algorithm>

#include "base/Director.h"

namespace engine {

Scene* Scene::create() {
  auto* scene = new Scene();
  return finishCreate(scene, scene->init());
}

bool Scene::init() {
  // Reads the window size once, so the director must exist before any scene is created.
  setContentSize(Director::getInstance()->getWinSize());
  return true;
}

void Scene::addCamera(Camera* camera) {
  // Registering twice has no effect, so one removal is enough.
  if (std::find(_cameras.begin(), _cameras.end(), camera) == _cameras.end()) {
    _cameras.push_back(camera);
  }
}

void Scene::removeCamera(Camera* camera) { std::erase(_cameras, camera); }

}  // namespace engine
