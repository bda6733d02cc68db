// NoteOrder.cpp: one sort, then one pass that remembers each lane's last kept note.
#include "library/NoteOrder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>

namespace library {

int NoteOrder::sortAndDropOverlaps(std::vector<imported_note_t>* notes) {
  // false sorts before true, so at one time and lane the long note comes first and the pass below
  // drops the other.
  std::stable_sort(notes->begin(), notes->end(), [](const imported_note_t& a, const imported_note_t& b) {
    return std::make_tuple(a.timeMs, a.lane, !a.isLong()) < std::make_tuple(b.timeMs, b.lane, !b.isLong());
  });
  // Points into *notes, which must stay untouched until the loop ends. The lane is used as an
  // index, so it must lie in 0 to LANE_COUNT - 1.
  std::array<const imported_note_t*, LANE_COUNT> last{};
  std::vector<imported_note_t> kept;
  kept.reserve(notes->size());
  int dropped = 0;
  for (const auto& note : *notes) {
    const imported_note_t* before = last[note.lane];
    // A long note from 1000 to 1500 drops a note at 1500 and keeps one at 1501.
    const int64_t busyUntil = before ? std::max(before->timeMs, before->endMs) : INT64_MIN;
    if (before && note.timeMs <= busyUntil) {
      ++dropped;
      continue;
    }
    kept.push_back(note);
    last[note.lane] = &note;
  }
  *notes = std::move(kept);
  return dropped;
}

}  // namespace library
