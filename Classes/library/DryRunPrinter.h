// DryRunPrinter.h: the dry run's text for one imported chart, whatever its format:
//   chart format=osu difficulty=NAME objects=N
//   note time=MS lane=L kind=tap
//   note time=MS lane=L kind=long end=MS
//   remark ...
// one note line per note in time order (then lane), times in the music's integer
// milliseconds, lanes 0..6 from the left. Pure and safe from any thread.
#pragma once

#include <string>

#include "library/ImportedChart.h"

namespace library {

class DryRunPrinter {
 public:
  // The lines, each ending in '\n'. Control characters in names and remarks are
  // printed as spaces so that one line stays one line.
  static std::string print(const imported_chart_t& chart);
};

}  // namespace library
