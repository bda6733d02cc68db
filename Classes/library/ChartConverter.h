// ChartConverter.h: imported charts to the game's SequenceData, the same chart a
// "seq.xml" gives: track 0 the tempos, bar and beat lines, tracks 1 and 2 the notes,
// long notes paired and same-time groups linked by the loader's own code. A note with a
// keysound carries its index (SEQ_VALUE_SOUND) on its head.
// Times stay the music's milliseconds; the play adds its lead-in shift itself.
// Pure and safe from any thread.
#pragma once

#include <memory>

#include "library/ImportedChart.h"
#include "scenes/game/SequenceData.h"

namespace library {

class ChartConverter {
 public:
  // A chart whose track 1 (DIFFICULTY_NORMAL) holds `normal` and track 2 (DIFFICULTY_HARD)
  // `hard`; without `hard` there is no track 2, and the play refuses that difficulty as
  // it does for a package without one. The charts of one music share its timing, so
  // track 0 is taken from `normal`. Null when the result is not a usable chart.
  static std::shared_ptr<SequenceData> convert(const imported_chart_t& normal,
                                               const imported_chart_t* hard = nullptr);

  // The events of one track, in time order as the loader expects them.
  static SequenceData::EventList commonEvents(const imported_chart_t& chart);
  static SequenceData::EventList noteEvents(const imported_chart_t& chart);
};

}  // namespace library
