// ComboEvent.cpp: milestone discovery and the out -> in -> loop chain on each timeline.
#include "scenes/game/ComboEvent.h"

#include <cstdio>

#include "layout/Timeline.h"

// Finds out which combo milestones a timeline can show and moves it between them as the combo
// changes. regist builds one record per usable timeline, update picks the target milestone for
// each, and moveTo plays the change through nested last-frame callbacks.
ComboEvent* ComboEvent::create() {
  auto* event = new ComboEvent();
  return engine::finishCreate(event, event->init());
}

bool ComboEvent::init() { return Node::init(); }

std::string ComboEvent::animationName(int milestone, const char* phase) {
  char name[32];
  std::snprintf(name, sizeof name, "combo%04d_%s", milestone, phase);
  return name;
}

void ComboEvent::regist(engine::Timeline* timeline) {
  if (!timeline) return;
  combo_event_t* record = nullptr;
  for (int m = 0; m <= MILESTONE_MAX; m += MILESTONE_STEP) {
    bool complete = timeline->isAnimationInfoExists(animationName(m, "in")) &&
                    timeline->isAnimationInfoExists(animationName(m, "loop")) &&
                    timeline->isAnimationInfoExists(animationName(m, "out"));
    // A milestone lacking one of its three phases is left out, so a target taken from the list has
    // every animation moveTo plays.
    if (!complete) continue;
    if (!record) {
      _events.push_back(combo_event_t{timeline, {}, 0});
      record = &_events.back();
    }
    record->milestones.push_back(m);
    record->current = 0;
  }
  const std::string rest = animationName(0, "loop");
  if (timeline->isAnimationInfoExists(rest)) timeline->play(rest, true);
}

// With milestones 0, 10, 50 and 100, a combo of 57 targets 50; a broken combo goes straight back
// to 0.
void ComboEvent::update(int combo) {
  for (combo_event_t& event : _events) {
    int target = 0;
    for (int m : event.milestones) {
      if (m <= combo) target = m;
    }
    if (target != event.current) moveTo(event, target);
  }
}

void ComboEvent::moveTo(combo_event_t& event, int target) {
  engine::Timeline* timeline = event.timeline;
  const std::string in = animationName(target, "in");
  const std::string loop = animationName(target, "loop");
  timeline->play(animationName(event.current, "out"), false);
  timeline->setLastFrameCallFunc([timeline, in, loop] {
    timeline->play(in, false);
    timeline->setLastFrameCallFunc([timeline, loop] {
      timeline->play(loop, true);
      timeline->clearLastFrameCallFunc();
    });
  });
  // Set at once, not when the animation ends, so the next update with the same target does not
  // start the change again.
  event.current = target;
}
