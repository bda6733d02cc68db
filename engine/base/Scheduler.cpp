// Scheduler.cpp: timers, updates and action stepping with deferred removal.
#include "base/Scheduler.h"

#include <algorithm>

#include "base/MainThread.h"
#include "base/MainThreadQueue.h"
#include "base/Node.h"
#include "base/RefPtr.h"

namespace engine {

// Runs timers, then updates, then actions. Removals during the frame only mark entries dead and
// additions only append, so the indices stay valid; the erasing waits until the outermost update
// ends, which is why _updating is a counter.
void Scheduler::update(float dt) {
  KORUMELI_CHECK_MAIN_THREAD();
  ++_updating;
  // Entries added during this frame wait for the next one.
  size_t timerCount = _timers.size();
  for (size_t i = 0; i < timerCount; ++i) {
    // The timer itself is on the heap, so this reference survives the vector growing when a
    // callback schedules something.
    Timer& timer = *_timers[i];
    // A timer whose node isn't running gathers no time; it resumes where it stopped.
    if (!timer.dead && timer.target->isRunning()) tickTimer(timer, dt);
    if (_between) _between();
  }
  size_t updateCount = _updates.size();
  for (size_t i = 0; i < updateCount; ++i) {
    // Entries are stored by value, so they are indexed afresh each time: a reference could dangle
    // once an update appends.
    if (_updates[i].dead || !_updates[i].target->isRunning()) continue;
    RefPtr<Node> target(_updates[i].target);  // the update may remove the node from its parent
    target->update(dt);
    if (_between) _between();
  }
  size_t actionCount = _actionTargets.size();
  for (size_t i = 0; i < actionCount; ++i) {
    if (_actionTargets[i].dead || !_actionTargets[i].target->isRunning()) continue;
    RefPtr<Node> target(_actionTargets[i].target);
    target->stepActions(dt);
    // Counts positions in the list, and a skipped entry never reaches this test.
    if (_between && (i + 1) % ACTIONS_BETWEEN_CALLS == 0) _between();
  }
  --_updating;
  if (_updating == 0) compact();
}

void Scheduler::tickTimer(Timer& timer, float dt) {
  timer.elapsed += dt;
  // The delay replaces the interval for the first call only. Delay 2 with interval 0.5 fires at
  // about 2 s, then every 0.5 s.
  float due = (timer.fired == 0 && timer.delay > 0.0f) ? timer.delay : timer.interval;
  if (timer.elapsed < due) return;
  float elapsed = timer.elapsed;
  // Time beyond the due point isn't carried over, and a timer fires at most once a frame: interval
  // 0.1 with a frame of 0.25 gives one call, with elapsed 0.25.
  timer.elapsed = 0.0f;
  ++timer.fired;
  // Repeat counts the extra calls: with repeat 2, the third call is the last, as 3 > 2.
  bool last = timer.repeat != REPEAT_FOREVER && timer.fired > timer.repeat;
  if (last) timer.dead = true;  // before the call, so the callback may reuse the key
  auto fn = timer.fn;           // the callback may replace this timer
  RefPtr<Node> target(timer.target);
  fn(elapsed);
}

// Shifts the entries, so it may run only when no update loop is indexing them.
void Scheduler::compact() {
  std::erase_if(_timers, [](const std::unique_ptr<Timer>& t) { return t->dead; });
  std::erase_if(_updates, [](const Entry& e) { return e.dead; });
  std::erase_if(_actionTargets, [](const Entry& e) { return e.dead; });
}

void Scheduler::scheduleUpdate(Node* target) {
  KORUMELI_CHECK_MAIN_THREAD();
  if (!isUpdateScheduled(target)) _updates.push_back({target});
}

void Scheduler::unscheduleUpdate(Node* target) {
  KORUMELI_CHECK_MAIN_THREAD();
  for (auto& e : _updates) {
    if (e.target == target) e.dead = true;
  }
  if (_updating == 0) compact();
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
  return std::any_of(_updates.begin(), _updates.end(),
                     [&](const Entry& e) { return !e.dead && e.target == target; });
}

void Scheduler::schedule(std::function<void(float)> fn, Node* target, float interval,
                         unsigned repeat, float delay, const std::string& key) {
  KORUMELI_CHECK_MAIN_THREAD();
  // The old timer is marked dead rather than reused, so a replacement made during a frame starts
  // from zero in the next one.
  unschedule(key, target);
  auto timer = std::make_unique<Timer>();
  timer->target = target;
  timer->key = key;
  timer->fn = std::move(fn);
  timer->interval = std::max(0.0f, interval);
  timer->repeat = repeat;
  timer->delay = std::max(0.0f, delay);
  _timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const Node* target) {
  KORUMELI_CHECK_MAIN_THREAD();
  for (auto& t : _timers) {
    if (t->target == target && t->key == key) t->dead = true;
  }
  if (_updating == 0) compact();
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
  return std::any_of(_timers.begin(), _timers.end(), [&](const std::unique_ptr<Timer>& t) {
    return !t->dead && t->target == target && t->key == key;
  });
}

// Covers timers and updates; action entries are left to removeActionTarget.
void Scheduler::unscheduleAllForTarget(const Node* target) {
  KORUMELI_CHECK_MAIN_THREAD();
  for (auto& t : _timers) {
    if (t->target == target) t->dead = true;
  }
  for (auto& e : _updates) {
    if (e.target == target) e.dead = true;
  }
  if (_updating == 0) compact();
}

void Scheduler::addActionTarget(Node* target) {
  KORUMELI_CHECK_MAIN_THREAD();
  // Dead entries don't count as present, so a node removed and added again within one frame gets a
  // new entry that survives compact.
  bool present = std::any_of(_actionTargets.begin(), _actionTargets.end(),
                             [&](const Entry& e) { return !e.dead && e.target == target; });
  if (!present) _actionTargets.push_back({target});
}

void Scheduler::removeActionTarget(const Node* target) {
  KORUMELI_CHECK_MAIN_THREAD();
  for (auto& e : _actionTargets) {
    if (e.target == target) e.dead = true;
  }
  if (_updating == 0) compact();
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
  MainThreadQueue::getInstance().post(std::move(fn));
}

size_t Scheduler::getTimerCount() const {
  return static_cast<size_t>(
      std::count_if(_timers.begin(), _timers.end(), [](const auto& t) { return !t->dead; }));
}

}  // namespace engine
