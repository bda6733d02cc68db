// Director.cpp: the scene stack, resolution policies and the frame step.
#include "base/Director.h"

#include <algorithm>
#include <cmath>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "base/TreeObserver.h"

namespace engine {

namespace {
Director* gInstance = nullptr;
}  // namespace

Director* Director::getInstance() { return gInstance; }

void Director::setInstance(Director* director) { gInstance = director; }

Director::Director(Scheduler& scheduler) : _scheduler(scheduler) {}

// --- Screens ---------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
  if (!_scenes.empty() || !_pending.empty()) {
    log("DIRECTOR", "runWithScene with a scene already running; replacing it");
    replaceScene(scene);
    return;
  }
  queue(Change::Push, scene);
}

void Director::replaceScene(Scene* scene) { queue(Change::Replace, scene); }

void Director::pushScene(Scene* scene) { queue(Change::Push, scene); }

void Director::popScene() { queue(Change::Pop, nullptr); }

void Director::queue(Change change, Scene* scene) {
  if (change == Change::Pop) {
    _pending.push_back({change, nullptr});
    return;
  }
  if (!scene) {
    log("DIRECTOR", "scene change refused: null scene");
    return;
  }
  scene->retain();
  // A replace before the frame swaps out a scene that was about to enter, so
  // that scene never enters: the last screen asked for wins.
  if (change == Change::Replace && !_pending.empty() && _pending.back().change != Change::Pop) {
    _pending.back().scene->release();
    _pending.back().scene = scene;
    return;
  }
  _pending.push_back({change, scene});
}

Scene* Director::getRunningScene() const { return _scenes.empty() ? nullptr : _scenes.back(); }

void Director::applyPendingChanges() {
  // A scene's onEnter may queue another change; it is applied in this same pass.
  while (!_pending.empty()) {
    PendingChange next = _pending.front();
    _pending.erase(_pending.begin());
    apply(next);
    if (next.scene) next.scene->release();
  }
}

void Director::apply(const PendingChange& pending) {
  Scene* leaving = getRunningScene();
  if (pending.change == Change::Pop && _scenes.size() <= 1) {
    log("DIRECTOR", "popScene ignored: no scene under the running one");
    return;
  }
  if (leaving) {
    leaving->onExit();
    if (_observer) _observer->runningSceneLeaving();
  }
  if (leaving && pending.change != Change::Push) {
    leaving->cleanup();
    _scenes.pop_back();
    leaving->release();
  }
  if (pending.change != Change::Pop) {
    pending.scene->retain();
    _scenes.push_back(pending.scene);
  }
  if (Scene* entering = getRunningScene()) entering->onEnter();
}

void Director::end() {
  for (auto& pending : _pending) {
    if (pending.scene) pending.scene->release();
  }
  _pending.clear();
  while (!_scenes.empty()) {
    Scene* scene = _scenes.back();
    _scenes.pop_back();
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
    scene->release();
  }
  if (_observer) _observer->runningSceneLeaving();
  AutoreleasePool::getInstance().drain();
}

// --- Frame ---------------------------------------------------------------------------------

void Director::mainLoop(float dt) {
  _deltaTime = dt;
  MainThreadQueue::getInstance().drain();
  _scheduler.update(dt);
  applyPendingChanges();
  if (_draw) _draw(getRunningScene());
  AutoreleasePool::getInstance().drain();
  ++_totalFrames;
}

// --- Resolution -------------------------------------------------------------------------------

void Director::setFrameSize(float width, float height) {
  if (width <= 0.0f || height <= 0.0f) return;
  _frameSize = Size(width, height);
  updateScale();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  if (width <= 0.0f || height <= 0.0f) {
    log("DIRECTOR", "design resolution %gx%g refused", width, height);
    return;
  }
  _designSize = Size(width, height);
  _policy = policy;
  updateScale();
}

void Director::updateScale() {
  _scaleX = _frameSize.width / _designSize.width;
  _scaleY = _frameSize.height / _designSize.height;
  if (_policy == ResolutionPolicy::SHOW_ALL) _scaleX = _scaleY = std::min(_scaleX, _scaleY);
}

// Both policies show the whole design area, so the visible area is all of it.
Size Director::getVisibleSize() const { return _designSize; }

Vec2 Director::getVisibleOrigin() const { return Vec2::ZERO; }

void Director::getViewport(float& x, float& y, float& width, float& height) const {
  width = _designSize.width * _scaleX;
  height = _designSize.height * _scaleY;
  x = (_frameSize.width - width) / 2.0f;
  y = (_frameSize.height - height) / 2.0f;
}

Vec2 Director::convertToDesign(const Vec2& framePixel) const {
  float x, y, w, h;
  getViewport(x, y, w, h);
  return {(framePixel.x - x) / _scaleX, (y + h - framePixel.y) / _scaleY};
}

Vec2 Director::convertToFrame(const Vec2& design) const {
  float x, y, w, h;
  getViewport(x, y, w, h);
  return {x + design.x * _scaleX, y + h - design.y * _scaleY};
}

float Director::getZEye() const {
  return _designSize.height / 2.0f / std::tan(30.0f * 3.14159265358979f / 180.0f);
}

// --- Tree observer -------------------------------------------------------------------------------

void Director::nodeDestroyed(const Node* node) {
  _scheduler.unscheduleAllForTarget(node);
  _scheduler.removeActionTarget(node);
  if (_observer) _observer->nodeDestroyed(node);
}

// --- Caches ---------------------------------------------------------------------------------------

int Director::addPurgeCallback(std::function<void()> purge) {
  int id = _nextPurgeId++;
  _purges[id] = std::move(purge);
  return id;
}

void Director::removePurgeCallback(int id) { _purges.erase(id); }

void Director::purgeCachedData() {
  auto purges = _purges;  // a purge may remove itself
  for (auto& [id, purge] : purges) purge();
}

}  // namespace engine
