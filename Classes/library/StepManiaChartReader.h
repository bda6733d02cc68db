// StepManiaChartReader.h: one StepMania file (".sm" or ".ssc" text) to the imported chart
// model: one chart per "kb7-single" chart of the file; charts of other steps types are
// skipped and named ("steps=dance-single difficulty=Hard"). Pure and safe from any thread.
//
// Columns 1-7 are lanes 0-6. "1" is a tap, "2" ... "3" a hold, "4" ... "3" a roll (played as
// a hold), "L" (lift) a tap; mines "M" and fakes "F" are not played and are counted in the
// remarks; "K" and "0" are nothing. Keysound brackets after a note ("1[3]") are ignored.
// Each measure's rows, whatever their count, share its four beats evenly.
//
// Time: beat 0 is at -#OFFSET seconds. What a positive offset puts before the music's first
// sample keeps its negative time, and the music's leadInMs is the silence that covers it, up
// to a minute (earlier notes are dropped and counted; a hold that even ends before the music
// is played as a tap: the model has no such long note). #BPMS, #STOPS (#FREEZES) and
// #DELAYS in seconds, #WARPS in beats, each at a beat rounded to StepMania's grid of 1/48
// beat (files write "10.667" for 10 2/3). A stop waits after the notes on its beat, a delay
// before them. Notes from a warp's start up to (not including) its end are not played; the
// bar and beat lines there are dropped too. Tempos that are not positive (the old
// negative-BPM warp trick) and entries that cannot be read are skipped and counted. In a
// .ssc, a chart that writes any timing tag of its own uses its own timing instead of the
// song's (stops, delays and warps it leaves out are none); only its tempo and offset fall
// back to the song's when it gives none. Bar lines every four beats from beat 0 to the
// chart's last measure, beat lines on the beats between.
//
// Metadata: #TITLE, #TITLETRANSLIT (the title's reading), #ARTIST, #ARTISTTRANSLIT, #MUSIC,
// #SAMPLESTART and #SAMPLELENGTH (the preview), #METER (the level, clamped), the jacket from
// #JACKET, else #BANNER, else #BACKGROUND. Text that is not UTF-8 is read as Shift_JIS.
#pragma once

#include <string_view>

#include "library/ImportedChart.h"

namespace library {

class StepManiaChartReader {
 public:
  // fileName (as found) goes to each chart's sourceFile. Skip reasons besides the steps type:
  // "no charts", "steps=kb7-single difficulty=D no tempo", "... no playable notes".
  static read_result_t read(std::string_view text, std::string_view fileName);
};

}  // namespace library
