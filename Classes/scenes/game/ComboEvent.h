// ComboEvent.h: combo milestone animations (every 10 combos) on the timelines that offer them.
#pragma once

#include <string>
#include <vector>

#include "base/Node.h"

namespace engine {
class Timeline;
}

class ComboEvent : public engine::Node {
 public:
  static constexpr int MILESTONE_STEP = 10;
  static constexpr int MILESTONE_MAX = 2000;

  struct combo_event_t {
    engine::Timeline* timeline = nullptr;  // not owned; runs on a node of the play field
    std::vector<int> milestones;           // ascending
    int current = 0;                       // the milestone now shown
  };

  static ComboEvent* create();
  bool init() override;

  // Registers the milestones m (0, 10, .., 2000) for which the timeline has all of
  // "combo%04d_in", "_loop" and "_out"; then starts "combo0000_loop" when present.
  void regist(engine::Timeline* timeline);
  // Moves every registered timeline to the last milestone not above combo:
  // out of the current one, then in and loop of the new one.
  void update(int combo);

  const std::vector<combo_event_t>& getEvents() const { return _events; }

  static std::string animationName(int milestone, const char* phase);  // phase "in", "loop", "out"

 private:
  ComboEvent() = default;
  static void moveTo(combo_event_t& event, int target);

  std::vector<combo_event_t> _events;
};
