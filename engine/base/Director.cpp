// Director.cpp: the scene stack, resolution policies and the frame step.
#include "base/Director.h"

#include <cmath>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/MainThread.h"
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

// The thread that makes the director is the main thread of the checks.
Director::Director(Scheduler& scheduler) : _scheduler(scheduler) { MainThread::adopt(); }

Director::~Director() = default;

// --- Screens ---------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
  KORUMELI_CHECK_MAIN_THREAD();
  if (!_scenes.empty() || !_pending.empty()) {
    log("DIRECTOR", "runWithScene with a scene already running; replacing it");
    replaceScene(scene);
    return;
  }
  queue(Change::Push, scene);
}

void Director::replaceScene(Scene* scene) {
  KORUMELI_CHECK_MAIN_THREAD();
  queue(Change::Replace, scene);
}

void Director::pushScene(Scene* scene) {
  KORUMELI_CHECK_MAIN_THREAD();
  queue(Change::Push, scene);
}

void Director::popScene() {
  KORUMELI_CHECK_MAIN_THREAD();
  queue(Change::Pop, nullptr);
}

void Director::queue(Change change, Scene* scene) {
  if (change == Change::Pop) {
    _pending.push_back({change, nullptr});
    return;
  }
  if (!scene) {
    log("DIRECTOR", "scene change refused: null scene");
    return;
  }
  // A replace before the frame swaps out a scene that was about to enter, so
  // that scene never enters: the last screen asked for wins.
  if (change == Change::Replace && !_pending.empty() && _pending.back().change != Change::Pop) {
    _pending.back().scene.reset(scene);
    return;
  }
  _pending.push_back({change, RefPtr<Scene>(scene)});
}

Scene* Director::getRunningScene() const { return _scenes.empty() ? nullptr : _scenes.back().get(); }

void Director::applyPendingChanges() {
  // A scene's onEnter may queue another change; it is applied in this same pass.
  while (!_pending.empty()) {
    PendingChange next = std::move(_pending.front());
    _pending.erase(_pending.begin());
    apply(next);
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
    _scenes.pop_back();  // may free the leaving scene
  }
  if (pending.change != Change::Pop) _scenes.push_back(pending.scene);
  if (Scene* entering = getRunningScene()) entering->onEnter();
}

void Director::end() {
  KORUMELI_CHECK_MAIN_THREAD();
  _pending.clear();
  while (!_scenes.empty()) {
    RefPtr<Scene> scene = std::move(_scenes.back());
    _scenes.pop_back();
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
  }
  if (_observer) _observer->runningSceneLeaving();
  AutoreleasePool::getInstance().drain();
}

// --- Frame ---------------------------------------------------------------------------------

void Director::mainLoop(float dt) {
  KORUMELI_CHECK_MAIN_THREAD();
  _deltaTime = dt;
  MainThreadQueue::getInstance().drain();
  _scheduler.update(dt);
  applyPendingChanges();
  if (_draw) _draw(getRunningScene());
  AutoreleasePool::getInstance().drain();
  ++_totalFrames;
}

// --- Resolution -------------------------------------------------------------------------------

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  if (width <= 0.0f || height <= 0.0f) {
    log("DIRECTOR", "design resolution %gx%g refused", width, height);
    return;
  }
  _designSize = Size(width, height);
  _policy = policy;
}

// Both policies show the whole design area, so the visible area is all of it.
Size Director::getVisibleSize() const { return _designSize; }

Vec2 Director::getVisibleOrigin() const { return Vec2::ZERO; }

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
