// ChartWriter.h: writes a chart as the game's "seq.xml" text.
#pragma once

#include <string>

#include "Chart.h"

namespace content {

// Track 0 holds tempo, bar and beat lines; track 1 the normal notes, track 2 the hard ones.
std::string writeSeqXml(const Chart& chart);

}  // namespace content
