// PlayFieldSource.h: what the play-field objects read from the running play (its clock and its notes).
#pragma once

#include <cstdint>
#include <memory>

#include "scenes/game/SequenceData.h"

// The play scene answers both; tests and benchmarks drive the objects with their own.
class PlayFieldSource {
 public:
  virtual ~PlayFieldSource() = default;

  // Play time in ms, on the chart's time scale.
  virtual int64_t getCurrentTime() = 0;
  // The played difficulty's event list; null (or a null list) before a chart is loaded.
  virtual std::shared_ptr<SequenceData::EventList>* getSequenceEventList() = 0;
};
