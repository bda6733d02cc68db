// BmsBranchSelector.h: which lines of a BMS file count, given its #RANDOM blocks. A chart
// must read the same every time (its best results are compared), so the random number is
// never drawn: every #RANDOM n is taken as if it gave 1 (#SETRANDOM n gives n). Blocks nest:
//
//   #RANDOM 2         value 1
//   #IF 1             taken
//     #RANDOM 3       value 1 (nested)
//     #IF 2 ... #ENDIF  not taken
//     #ENDRANDOM
//   #ELSE ... #ENDIF  not taken
//
// #ELSEIF k, #ELSE, #ENDIF and #ENDRANDOM as usual. A #RANDOM right after another (no #IF
// open in between) replaces it, since files often omit #ENDRANDOM. Pure.
#pragma once

#include <string_view>
#include <vector>

namespace library {

class BmsBranchSelector {
 public:
  // command upper-case without '#' ("RANDOM"), argument trimmed. False when the command is
  // not one of the block commands (the caller reads it as an ordinary line).
  bool feed(std::string_view command, std::string_view argument);
  // Whether an ordinary line read now belongs to the chart.
  bool isActive() const { return _frames.empty() || _frames.back().active; }
  // Block commands out of place (#ENDIF with no #IF, a bad number, ...), skipped.
  int malformedCount() const { return _malformed; }

 private:
  struct frame_t {
    bool isRandom;
    int value;         // random frames: the number the #IFs compare with
    bool outerActive;  // whether lines counted where this block opened
    bool active;       // whether lines count inside it now
    bool taken;        // if frames: some branch has been taken
  };
  int currentValue();
  void openIf(bool condition);
  void setBranch(bool condition);

  std::vector<frame_t> _frames;
  int _malformed = 0;
};

}  // namespace library
