// BmsChartReader.h: one BMS file (".bms", ".bme", ".bml": the bytes, Shift_JIS or UTF-8) to
// the imported chart model. Pure and safe from any thread: nothing is logged or opened.
//
// Lanes: channels 11-15 and 18-19 (long notes 51-55, 58-59) are lanes 0-6. The scratch
// (16, and 56 for its long notes) has no lane here and is dropped: moving it onto a key
// lane would stack it on notes the chart maker placed there for the hand that plays the
// keys, and make chords the chart never had. Its keysounds are kept as background cues, so
// the music still sounds whole. The chart's remarks say how many went ("dropped=scratch-notes
// count=N sounds=background"). The free zone (17), the second player's channels, invisible notes and mines
// are not played either; the second player's notes are named in a remark.
//
// Time: measure 000 starts at 0 ms of the music. #BPM (130 when absent), tempo changes on
// channel 03 (a hexadecimal byte) and 08 (#BPMxx), the latter winning on a shared position;
// #STOPxx on channel 09 waits xx/192 of a whole note at the tempo of that moment, after the
// notes on its position; channel 02 scales one measure (a decimal ratio). Bar lines at every
// measure start up to the last measure with objects, beat lines every quarter note inside.
// Long notes: #LNOBJ xx ends the lane's previous note at the marked object (several may be
// given); channels 51-59 pair up start and end (#LNTYPE 1; #LNTYPE 2 charts' long-note
// channels are dropped and named). #RANDOM blocks: see BmsBranchSelector (always branch 1).
//
// Sounds: music.sounds[i] is #WAVxx with i the base-36 value of xx ("" where none is
// defined); names stay as written. A note's sound is its object's id, -1 without a #WAV.
// Channel 01 objects become cues. Lines that cannot be read are skipped and counted
// ("skipped=malformed-lines count=N"); a file with no playable note is skipped.
#pragma once

#include <string_view>

#include "library/ImportedChart.h"

namespace library {

class BmsChartReader {
 public:
  // fileName (as found) goes to the chart's sourceFile; its stem names the chart when the
  // file has no #SUBTITLE. Skip reason: "no playable notes".
  static read_result_t read(std::string_view bytes, std::string_view fileName);
};

}  // namespace library
