// NoteOff.h: the end of a long note; shows a head picture without a body and ends its head when judged.
#pragma once

#include "scenes/game/Note.h"

class NoteOff : public Note {
 public:
  static NoteOff* create();

  SEQ_TYPE getType() const override { return SEQ_TYPE_NOTE_OFF; }
  void setSequence(sequence_t* event) override;
  // A shown hit (flag set, not a miss) animates; anything else hides at once.
  // Either way the long note's head is ended.
  void setJudge(JUDGE grade, bool flag) override;
  // Ends the object showing this end's head, found through the manager that
  // owns this object. A note_off without a head (charts allow them) does nothing.
  void endLongTone(JUDGE grade) override;

 protected:
  NoteOff() = default;
};
