// OsuChartReader.h: one osu!mania ".osu" file (text) to the imported chart model.
// Pure and safe from any thread: text in, model out; nothing is logged or opened.
//
// What plays: "Mode: 3" with "CircleSize: 7" (other modes and key counts are skipped,
// named "mode=N" / "keys=N"). Lane = floor(x * 7 / 512), clamped to 0..6. A hold (type
// bit 128) is a long note ending at its endTime; a hold that ends where it starts is a
// tap. Sliders and spinners have no mania meaning and are dropped. A note that starts
// inside an earlier note of its lane, or where that note starts or ends, is dropped (it
// could not be played apart from it). Uninherited timing points give the tempos and the lines: from
// each point, a line every beat until the next point or the end of the chart, every
// meter-th one (the point's first included, unless its "omit first bar line" effect is
// set) a bar line. Points faster than one beat per 20 ms (tempo tricks) get no lines,
// and a chart gets at most 100,000 lines.
// Inherited points only change the scroll speed, which our play does not: ignored.
// Every such change is named in a chart remark; a malformed line is skipped and counted.
//
// The level is a density figure: d = 0.7 * mean + 0.3 * peak, where an action is a note's
// press or a long note's release, mean is the actions per second from the first to the
// last (over one second at least) and peak the most actions in any one-second window;
// level = round(d) clamped to LEVEL_MIN..LEVEL_MAX. A beginner's 7-key chart (2 per
// second, bursts of 4) is level 3, a hard one (10, bursts of 16) 12, and 20 per second
// with bursts of 30 reaches the top.
#pragma once

#include <string_view>
#include <vector>

#include "library/ImportedChart.h"

namespace library {

class OsuChartReader {
 public:
  // Reads a whole file. fileName (as found) goes to the chart's sourceFile and names the
  // chart when the file has no "Version". Skip reasons: "not an osu file", "mode=N",
  // "keys=N", "no hit objects".
  static read_result_t read(std::string_view text, std::string_view fileName);

  // The density level above for notes sorted by time.
  static int densityLevel(const std::vector<imported_note_t>& notes);
};

}  // namespace library
