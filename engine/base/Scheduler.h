// Scheduler.h: per-frame node updates, keyed timers on nodes, and the
// stepping of running actions. Main thread only (checked in Debug and
// sanitizer builds), except performFunctionInMainThread, which is safe from
// any thread.
//
// Each frame: timers, then updates, then actions (timelines are actions).
// Only nodes that are running (in the running scene) are called. Entries of a
// node that is destroyed or cleaned up mid-frame are skipped, never called.
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

inline constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;

class Scheduler {
 public:
  void update(float dt);  // one frame step; dt in seconds

  void scheduleUpdate(Node* target);
  void unscheduleUpdate(Node* target);
  bool isUpdateScheduled(const Node* target) const;

  // fn(elapsed seconds since its last call). Fires first after delay (or after
  // interval when delay is 0), then every interval; repeat + 1 calls in all,
  // or no end with REPEAT_FOREVER. A key already used on the target replaces it.
  void schedule(std::function<void(float)> fn, Node* target, float interval, unsigned repeat,
                float delay, const std::string& key);
  void unschedule(const std::string& key, const Node* target);
  bool isScheduled(const std::string& key, const Node* target) const;
  void unscheduleAllForTarget(const Node* target);  // timers and update

  void addActionTarget(Node* target);  // a node that has running actions
  void removeActionTarget(const Node* target);

  // Called between the entries of a frame step (after each timer and update, and after
  // every ACTIONS_BETWEEN_CALLS action targets): the frame loop takes input there, so a
  // long step does not hold it up. Null: nothing is called.
  void setBetweenEntries(std::function<void()> fn) { _between = std::move(fn); }
  static constexpr size_t ACTIONS_BETWEEN_CALLS = 16;

  // Safe from any thread: runs fn on the main thread at the start of the next frame.
  static void performFunctionInMainThread(std::function<void()> fn);

  size_t getTimerCount() const;  // live timers

 private:
  struct Timer {
    Node* target;
    std::string key;
    std::function<void(float)> fn;
    float interval;
    unsigned repeat;
    float delay;
    float elapsed = 0.0f;
    unsigned fired = 0;
    bool dead = false;
  };
  struct Entry {
    Node* target;
    bool dead = false;
  };

  void tickTimer(Timer& timer, float dt);
  void compact();

  std::vector<std::unique_ptr<Timer>> _timers;
  std::vector<Entry> _updates;
  std::vector<Entry> _actionTargets;
  int _updating = 0;  // inside update(): removals only mark entries dead
  std::function<void()> _between;
};

}  // namespace engine
