// Score.h: the note events of one synthesised music, which both the renderer and the chart maker read.
#pragma once

#include <vector>

#include "TempoMap.h"

namespace content {

enum class Part { Lead, Bass, Chord, Arp, Kick, Snare, Clap, ClosedHat, OpenHat, Crash, Tom };

enum class SectionKind { Intro, Verse, Pre, Chorus, Bridge, Outro };

struct ScoreNote {
  double beat;      // onset, in quarter notes from the start
  double length;    // in quarter notes
  int pitch;        // MIDI note number (drums: unused)
  Part part;
  float velocity;   // 0..1
  bool accent = false;  // a downbeat the arrangement leans on (crash, section start)
};

struct Section {
  SectionKind kind;
  double startBeat;
  int bars;
};

struct Score {
  TempoMap tempo{120.0};
  int beatsPerBar = 4;
  double totalBeats = 0.0;      // end of the last bar
  std::vector<Section> sections;
  std::vector<ScoreNote> notes;  // in no particular order
};

}  // namespace content
