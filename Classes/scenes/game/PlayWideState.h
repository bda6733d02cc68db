// PlayWideState.h: what a play changes outside itself, and putting it back.
//
// A play sets, for its own time on screen: the runtime skin directory at the end
// of the search paths, the play-field statics (SequenceObject's judge line, scroll
// speed, display offset and visual offset, Judge's lane scale), the design resolution's policy
// and the desktop lane keys' points. apply() records all of it before the hand-off
// changes anything; restore() puts every piece back as recorded. The play calls
// restore() on every way out (leaving for the next screen, a refusal, leaving the
// stage, even mid-load); the destructor calls it for any other. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "scenes/game/PlayEnvironment.h"

class PlayWideState {
 public:
  PlayWideState();
  ~PlayWideState();  // restores
  PlayWideState(const PlayWideState&) = delete;
  PlayWideState& operator=(const PlayWideState&) = delete;

  // Records the state, then sets what the hand-off sets first: skinDirectory on the
  // search paths (once), the judge line, scroll speed and visual offset, and the design resolution
  // stretched when settings.fullscreen is 1, letterboxed otherwise. The play field
  // and the judge set the display offset and the lane scale themselves while they
  // are built; restore() puts those back too. A second apply without a restore keeps
  // the first record.
  void apply(const std::string& skinDirectory, const PlayEnvironment::settings_t& settings);
  // Lane keys press where the judge sees each lane on this play's road: call it once
  // the judge has set the lane scale. Nothing without a desktop backend.
  void placeLaneKeys();
  // Everything back as apply found it; nothing when not applied. Safe to repeat.
  void restore();
  bool isApplied() const { return _saved != nullptr; }

 private:
  struct saved_t;
  std::unique_ptr<saved_t> _saved;
};
