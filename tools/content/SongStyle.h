// SongStyle.h: the sound and arrangement habits of one kind of demo music.
#pragma once

#include "Instrument.h"

namespace content {

enum class StyleKind { SynthPop, Eurobeat, Ballad, Chiptune };

enum class Groove { FourOnFloor, Breakbeat, HalfTime, Chip };
enum class ChordMode { Pad, OffbeatStabs, Piano, Arpeggio };
enum class BassMode { Eighths, Octaves, Sustained, Walking };

struct SongStyle {
  StyleKind kind;
  int bpmLow;
  int bpmHigh;
  bool minor;
  Groove groove;
  ChordMode chordMode;
  BassMode bassMode;
  bool arpInChorus;     // a plucked sixteenth arpeggio over the chorus
  Patch lead;
  Patch bass;
  Patch chord;
  Patch arp;
  float drumTone;       // 0 soft .. 1 bright kit
  float roomSize;       // reverb size 0..1
  float reverbSend;     // share of chords, lead and arp sent to the reverb
  float echoSend;       // share of the lead sent to the echo
};

SongStyle makeStyle(StyleKind kind);

}  // namespace content
