// Director.h: the running screen and its scene stack, the design resolution,
// the frame step and the cache purges. Main thread only: the thread that makes
// the director is the main thread, and the screen changes and the frame step
// check it in Debug and sanitizer builds (base/MainThread.h).
//
// Scene changes (run, replace, push, pop) are queued and applied inside the
// frame step, after the scheduler, so a screen may replace itself from its own
// update or timer. On a change the leaving scene gets onExit before the
// entering one gets onEnter; a replaced or popped scene is also cleaned up.
// A replace asked for while another run, replace or push is still pending
// takes that change's place, so the screen it would have shown never enters.
//
// The engine context owns the director (and its scheduler); getInstance() reaches it.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "base/DesignResolution.h"
#include "base/RefPtr.h"
#include "base/Size.h"
#include "base/Vec2.h"

namespace engine {

class Node;
class Scene;
class Scheduler;
class TreeObserver;

class Director {
 public:
  explicit Director(Scheduler& scheduler);  // the frame step runs this scheduler
  ~Director();                               // out of line: the scenes it holds are only declared here
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

  // The engine context's director; null while no context is built.
  static Director* getInstance();

  // --- Screens ----------------------------------------------------------------------
  void runWithScene(Scene* scene);  // the first screen (same as push on an empty stack)
  void replaceScene(Scene* scene);
  void pushScene(Scene* scene);
  void popScene();                  // ignored (with a log line) when one scene is left
  Scene* getRunningScene() const;
  size_t getSceneCount() const { return _scenes.size(); }
  bool hasPendingSceneChange() const { return !_pending.empty(); }
  void end();                       // exits and drops every scene (shutdown and tests)

  // --- Frame --------------------------------------------------------------------------
  // One frame: main-thread queue, scheduler (timers, updates, actions), pending
  // scene changes, the draw hook, the autorelease pool. dt in seconds.
  void mainLoop(float dt);
  void setDrawHook(std::function<void(Scene*)> draw) { _draw = std::move(draw); }
  void setAnimationInterval(double seconds) { _animationInterval = seconds; }  // 1/60 by default
  double getAnimationInterval() const { return _animationInterval; }
  void stopAnimation() { _animating = false; }  // the frame loop idles (background)
  void startAnimation() { _animating = true; }
  bool isAnimating() const { return _animating; }
  unsigned getTotalFrames() const { return _totalFrames; }
  float getDeltaTime() const { return _deltaTime; }  // dt of the last frame step

  // --- Resolution -------------------------------------------------------------------------
  // What the screens are laid out in; where it lands in the output is the renderer's
  // Viewport. A size that is not positive is refused with a log line.
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  ResolutionPolicy getResolutionPolicy() const { return _policy; }
  const Size& getWinSize() const { return _designSize; }  // design units
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  float getZEye() const;  // distance at which the design height fills a 60° view

  // --- Caches ---------------------------------------------------------------------------------
  int addPurgeCallback(std::function<void()> purge);  // returns an id for removal
  void removePurgeCallback(int id);
  void purgeCachedData();  // runs every purge callback

  Scheduler* getScheduler() const { return &_scheduler; }

  // --- Tree observer ---------------------------------------------------------------------------
  // Hears node destructions and the running scene leaving (not owned; null removes it).
  void setTreeObserver(TreeObserver* observer) { _observer = observer; }
  // From ~Node: its timers, updates and actions go, then the observer hears of it.
  void nodeDestroyed(const Node* node);

 private:
  friend class EngineContext;  // installs its own director as the one getInstance() returns
  static void setInstance(Director* director);

  enum class Change { Replace, Push, Pop };
  struct PendingChange {
    Change change;
    RefPtr<Scene> scene;  // null for a pop
  };

  void queue(Change change, Scene* scene);
  void applyPendingChanges();
  void apply(const PendingChange& pending);

  Scheduler& _scheduler;
  TreeObserver* _observer = nullptr;
  std::vector<RefPtr<Scene>> _scenes;  // back() runs
  std::vector<PendingChange> _pending;
  std::function<void(Scene*)> _draw;
  double _animationInterval = 1.0 / 60.0;
  bool _animating = true;
  unsigned _totalFrames = 0;
  float _deltaTime = 0.0f;
  Size _designSize{kDefaultDesignWidth, kDefaultDesignHeight};
  ResolutionPolicy _policy = ResolutionPolicy::SHOW_ALL;
  std::map<int, std::function<void()>> _purges;
  int _nextPurgeId = 1;
};

}  // namespace engine
