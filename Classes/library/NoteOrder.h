// NoteOrder.h: puts a reader's notes in the model's order and removes the ones that could
// never be played apart from another: a note that starts on an earlier note of its lane
// (at its time, or up to and including a long note's end). Of two notes at one time and lane
// the long one stays. Pure.
#pragma once

#include <vector>

#include "library/ImportedChart.h"

namespace library {

class NoteOrder {
 public:
  // Sorts by time, then lane; returns how many notes were dropped.
  static int sortAndDropOverlaps(std::vector<imported_note_t>* notes);
};

}  // namespace library
