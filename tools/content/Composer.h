// Composer.h: writes the score of a demo music (sections, chords, melody, bass, drums) from a style and a seed.
#pragma once

#include <cstdint>
#include <vector>

#include "Rng.h"
#include "Score.h"
#include "SongStyle.h"

namespace content {

class Composer {
 public:
  Composer(const SongStyle& style, uint64_t seed);

  // A whole music between minSeconds and maxSeconds long; with tempoChange the last
  // chorus runs a little faster.
  Score compose(double minSeconds, double maxSeconds, bool tempoChange);

 private:
  struct Rhythm {
    double onset;
    double length;
  };

  void planSections(Score& score, double minSeconds, double maxSeconds, bool tempoChange);
  int chordAt(const Section& section, int bar) const;
  int pitchOf(int degree, int tonic) const;
  int nearestChordTone(int degree, int chordRoot) const;

  void writeMelody(Score& score, const Section& section);
  void writeBar(Score& score, const Section& section, int bar, const std::vector<Rhythm>& rhythm, bool run);
  void writeBass(Score& score, const Section& section, int bar);
  void writeChords(Score& score, const Section& section, int bar);
  void writeDrums(Score& score, const Section& section, int bar, bool fillBar);
  void add(Score& score, double beat, double length, int pitch, Part part, float velocity, bool accent = false);

  SongStyle _style;
  Rng _rng;
  int _tonic = 60;                 // lead tonic (MIDI)
  int _degree = 2;                 // the melody's current scale degree
  std::vector<int> _verseChords;   // scale degrees of the chord roots, one per bar, cycling
  std::vector<int> _chorusChords;
  std::vector<int> _bridgeChords;
};

}  // namespace content
