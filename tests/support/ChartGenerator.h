// ChartGenerator.h: chart texts for benchmarks, generated deterministically.
#pragma once

#include <string>

namespace testing_support {

// A "seq.xml" text of about `events` events: commonEvents in track 0 (one tempo,
// then bar and beat lines every 500 ms from 2000 ms), the rest split between
// tracks 1 and 2 (taps, same-time pairs and triples, long notes with and
// without loose ends, chain notes, every 125 ms from 2000 ms).
std::string generateChartText(int events = 4000, int commonEvents = 400);

}  // namespace testing_support
