// Composer.cpp: song form, chord progressions, a degree-walking melody and the accompaniment.
#include "Composer.h"

#include <algorithm>
#include <array>

namespace content {

namespace {

// Semitones above the tonic for the seven scale degrees, counted from 0. Melody, bass and chords
// are written in degrees and turned into pitches through these tables by pitchOf.
constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};

// Each number is the scale degree of a chord's root, one chord per bar: in C major 0, 4, 5, 3 is
// C, G, A minor, F. Each progression needs four entries, because compose reads indexes up to 3 for
// the bridge.
const std::vector<std::vector<int>> kMajorProgressions = {{0, 4, 5, 3}, {5, 3, 0, 4}, {3, 4, 2, 5}, {0, 5, 3, 4}};
const std::vector<std::vector<int>> kMinorProgressions = {{0, 5, 6, 4}, {0, 3, 6, 2}, {5, 6, 0, 0}, {0, 6, 5, 4}};

using Pattern = std::vector<std::pair<double, double>>;

// Pairs of onset and length in beats within a four-beat bar. Onsets ascend, and no note reaches
// past beat 4.
const std::vector<Pattern> kVersePatterns = {
    {{0, 1}, {1, 0.5}, {1.5, 0.5}, {2, 1.5}},
    {{0, 0.5}, {0.5, 0.5}, {1, 1}, {2, 0.5}, {2.5, 0.5}, {3, 1}},
    {{0.5, 0.5}, {1, 0.5}, {1.5, 1}, {3, 1}},
    {{0, 1}, {1, 1}, {2, 2}},
};
const std::vector<Pattern> kChorusPatterns = {
    {{0, 0.5}, {0.5, 0.5}, {1, 0.5}, {1.5, 0.5}, {2, 1}, {3, 1}},
    {{0, 1.5}, {1.5, 0.5}, {2, 0.5}, {2.5, 1.5}},
    {{0, 0.75}, {0.75, 0.75}, {1.5, 0.5}, {2, 2}},
    {{0, 1}, {1, 0.5}, {1.5, 0.5}, {2, 1}, {3, 0.5}, {3.5, 0.5}},
};
const std::vector<Pattern> kEndingPatterns = {{{0, 3}}, {{0, 1}, {1, 3}}, {{0, 2}, {2, 1.5}}, {{0, 0.5}, {0.5, 3}}};
const std::vector<Pattern> kBridgePatterns = {{{0, 4}}, {{0, 2}, {2, 2}}, {{0, 1}, {1, 3}}};
// A quick scale run into a held note: the chart turns the run into chain notes.
const Pattern kRunPattern = {{0, 1}, {1, 0.25}, {1.25, 0.25}, {1.5, 0.25}, {1.75, 0.25}, {2, 2}};

// Rounds towards minus infinity, where plain integer division rounds towards zero: -1 by 7 gives
// -1, not 0. pitchOf needs this for degrees below the tonic.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

Composer::Composer(const SongStyle& style, uint64_t seed) : _style(style), _rng(seed) {}

// Chooses key and chords, plans the sections, then fills them in order. All choices come from one
// generator, so adding or moving a draw changes everything composed after it.
Score Composer::compose(double minSeconds, double maxSeconds, bool tempoChange) {
  Score score;
  const int key = _rng.range(0, 11);
  // Keys above 5 are moved down an octave, which keeps the tonic within 54..65: key 7 gives 55,
  // not 67.
  _tonic = 60 + (key <= 5 ? key : key - 12);
  const auto& progressions = _style.minor ? kMinorProgressions : kMajorProgressions;
  _verseChords = progressions[_rng.next() % progressions.size()];
  _chorusChords = progressions[_rng.next() % progressions.size()];
  // Borrows from both progressions and ends on degree 4, the dominant, which pulls back to the
  // tonic.
  _bridgeChords = {_verseChords[2], _verseChords[3], _chorusChords[1], 4};
  // Has to come before the loop, which reads the sections and their start beats.
  planSections(score, minSeconds, maxSeconds, tempoChange);

  for (size_t i = 0; i < score.sections.size(); ++i) {
    const Section& section = score.sections[i];
    const bool beforeChorus = i + 1 < score.sections.size() && score.sections[i + 1].kind == SectionKind::Chorus;
    // The melody is written for a whole section at once, since later bars reuse earlier rhythms;
    // the accompaniment needs only the current bar.
    writeMelody(score, section);
    for (int bar = 0; bar < section.bars; ++bar) {
      writeBass(score, section, bar);
      writeChords(score, section, bar);
      writeDrums(score, section, bar, beforeChorus && bar == section.bars - 1);
    }
  }
  return score;
}

void Composer::planSections(Score& score, double minSeconds, double maxSeconds, bool tempoChange) {
  using K = SectionKind;
  std::vector<std::pair<K, int>> form = {{K::Intro, 4}, {K::Verse, 8}, {K::Pre, 4},    {K::Chorus, 8},
                                         {K::Verse, 8}, {K::Pre, 4},   {K::Chorus, 8}, {K::Bridge, 8},
                                         {K::Chorus, 8}, {K::Outro, 4}};
  const double bpm = _rng.range(_style.bpmLow, _style.bpmHigh);
  const double lastBpm = tempoChange ? bpm + 8 : bpm;
  auto seconds = [&] {
    // Estimates the length at the slower of the two tempos plus 3 seconds, so a faster last chorus
    // does not shorten the estimate. The full form has 64 bars: at 120 bpm that is 128 + 3 = 131
    // seconds.
    int bars = 0;
    for (auto& f : form) bars += f.second;
    return bars * 4 * 60.0 / std::min(bpm, lastBpm) + 3.0;
  };
  // Shorten the form by its least needed sections, then lengthen it with choruses.
  const std::vector<std::pair<K, int>> removals = {{K::Pre, 1}, {K::Verse, 1}, {K::Bridge, 0}, {K::Pre, 0}, {K::Chorus, 1}};
  // Each entry removes at most one section, the last of its kind, and only if more than `keep` are
  // there. The list stops as soon as the form fits; if all five entries apply, 64 bars shrink to
  // 32.
  for (const auto& [kind, keep] : removals) {
    if (seconds() <= maxSeconds) break;
    auto last = form.end();
    int count = 0;
    for (auto it = form.begin(); it != form.end(); ++it) {
      if (it->first == kind) {
        ++count;
        last = it;
      }
    }
    // A count above `keep` means at least one match, so `last` is a real element here and not
    // end().
    if (count > keep) form.erase(last);
  }
  while (seconds() < minSeconds) form.insert(form.end() - 1, {K::Chorus, 8});

  score.tempo = TempoMap(bpm);
  double beat = 0.0;
  size_t lastChorus = 0;
  for (size_t i = 0; i < form.size(); ++i) {
    if (form[i].first == K::Chorus) lastChorus = i;
  }
  for (size_t i = 0; i < form.size(); ++i) {
    // At this point beat is the start of the last chorus, so the new tempo begins exactly with
    // that section.
    if (tempoChange && i == lastChorus) score.tempo.addChange(beat, lastBpm);
    score.sections.push_back({form[i].first, beat, form[i].second});
    // Sections are laid end to end with four beats per bar; the writers below use the same fixed
    // bar length.
    beat += form[i].second * 4.0;
  }
  score.totalBeats = beat;
}

int Composer::chordAt(const Section& section, int bar) const {
  const auto& chords = section.kind == SectionKind::Chorus   ? _chorusChords
                       : section.kind == SectionKind::Bridge ? _bridgeChords
                                                             : _verseChords;
  // The progression starts over every four bars and begins anew with each section, because bar
  // counts from the section's start.
  return chords[static_cast<size_t>(bar) % chords.size()];
}

// Splits the degree into an octave and a step of the scale. In major with tonic 60, degree 9 is
// octave 1, step 2: 60 + 12 + 4 = 76. Degree -1 is octave -1, step 6: 60 - 12 + 11 = 59.
int Composer::pitchOf(int degree, int tonic) const {
  const auto& scale = _style.minor ? kMinor : kMajor;
  const int octave = floorDiv(degree, 7);
  return tonic + 12 * octave + scale[static_cast<size_t>(degree - octave * 7)];
}

// Looks three degrees to each side for the root, third or fifth of the chord, in any octave. Chord
// tones are at most three degrees apart, so one is found. On a tie the lower one wins, because the
// scan goes upwards and the comparison is strict: degree 1 over root 0 gives 0, not 2.
int Composer::nearestChordTone(int degree, int chordRoot) const {
  int best = degree;
  int bestDistance = 99;
  for (int d = degree - 3; d <= degree + 3; ++d) {
    const int rel = ((d - chordRoot) % 7 + 7) % 7;
    if ((rel == 0 || rel == 2 || rel == 4) && std::abs(d - degree) < bestDistance) {
      best = d;
      bestDistance = std::abs(d - degree);
    }
  }
  return best;
}

// Picks a rhythm for each bar and leaves the pitches to writeBar. Intro and outro get no lead, and
// there the chart maker falls back on drums.
void Composer::writeMelody(Score& score, const Section& section) {
  if (section.kind == SectionKind::Intro || section.kind == SectionKind::Outro) return;
  std::vector<std::vector<Rhythm>> phrase;
  auto pick = [&](const std::vector<Pattern>& pool) {
    std::vector<Rhythm> r;
    for (auto& [onset, length] : pool[_rng.next() % pool.size()]) r.push_back({onset, length});
    return r;
  };
  const bool chorus = section.kind == SectionKind::Chorus;
  // The run goes in bar 1 or 5 of a chorus or pre-chorus; -1 matches no bar. A pre-chorus also
  // gets one in its last bar, whatever was drawn.
  const int runBar = chorus || section.kind == SectionKind::Pre ? _rng.range(0, 1) * 4 + 1 : -1;
  for (int bar = 0; bar < section.bars; ++bar) {
    const bool ending = bar % 4 == 3;
    std::vector<Rhythm> rhythm;
    bool run = false;
    if (section.kind == SectionKind::Bridge) {
      rhythm = pick(kBridgePatterns);
    } else if (bar == runBar || (section.kind == SectionKind::Pre && bar == section.bars - 1)) {
      for (auto& [onset, length] : kRunPattern) rhythm.push_back({onset, length});
      run = true;
    } else if (ending) {
      rhythm = pick(kEndingPatterns);
    } else if (bar >= 4 && bar % 4 < 2 && bar - 4 < static_cast<int>(phrase.size())) {
      // Only the rhythm is reused: bars 4 and 5 take it from bars 0 and 1, while writeBar picks
      // new pitches over the current chord.
      rhythm = phrase[static_cast<size_t>(bar - 4)];  // the answer phrase opens like the question
    } else {
      rhythm = pick(chorus ? kChorusPatterns : kVersePatterns);
    }
    // Stored for all kinds of bar, so that the index in phrase stays equal to the bar number.
    phrase.push_back(rhythm);
    writeBar(score, section, bar, rhythm, run);
  }
}

// Walks _degree through the bar. It is a member, so each bar continues from where the last one
// ended, across section borders too. Whole-beat notes snap to a chord tone, others step one degree
// up or down, and the quick notes of a run move in one direction.
void Composer::writeBar(Score& score, const Section& section, int bar, const std::vector<Rhythm>& rhythm, bool run) {
  const bool chorus = section.kind == SectionKind::Chorus;
  // Limits in scale degrees, not semitones: a chorus lies higher and reaches further than the
  // other sections.
  const int low = chorus ? 2 : 0;
  const int high = chorus ? 10 : 7;
  const int chord = chordAt(section, bar);
  const double barBeat = section.startBeat + bar * 4.0;
  // A run heads for the side with more room: in a chorus the middle is 6, so from degree 8 it goes
  // down.
  int runDirection = _degree > (low + high) / 2 ? -1 : 1;
  for (size_t i = 0; i < rhythm.size(); ++i) {
    const Rhythm& r = rhythm[i];
    const bool strong = r.onset == static_cast<int>(r.onset);
    // Tested before the strong case, because the first note of the run falls on a whole beat and
    // would otherwise jump to a chord tone.
    if (run && r.length <= 0.25) {
      _degree += runDirection;
    } else if (strong) {
      _degree = nearestChordTone(std::clamp(_degree + _rng.range(-2, 2), low, high), chord);
    } else {
      _degree += _rng.chance(0.5) ? 1 : -1;
    }
    // Also catches a chord tone just outside the limits. A rising chorus run at degree 10 would
    // reach 11, is held at 10 and turns, so the next note is 9.
    if (_degree < low || _degree > high) {
      _degree = std::clamp(_degree, low, high);
      runDirection = -runDirection;
    }
    // Marks the first melody note of each chorus; the chart maker gives accented notes a partner
    // where there is room.
    const bool accent = chorus && bar == 0 && i == 0;
    add(score, barBeat + r.onset, r.length, pitchOf(_degree, _tonic), Part::Lead, strong ? 0.9f : 0.75f, accent);
  }
}

void Composer::writeBass(Score& score, const Section& section, int bar) {
  if (section.kind == SectionKind::Intro && bar < 2) return;
  // Two octaves below the melody's tonic.
  const int root = pitchOf(chordAt(section, bar), _tonic - 24);
  const double b = section.startBeat + bar * 4.0;
  const bool lastBar = section.kind == SectionKind::Outro && bar == section.bars - 1;
  if (lastBar || section.kind == SectionKind::Bridge || _style.bassMode == BassMode::Sustained) {
    if (lastBar || section.kind == SectionKind::Bridge) {
      add(score, b, 3.8, root, Part::Bass, 0.8f);
      return;
    }
    // The three notes fill the four beats, the last one a fifth above the root as a lead into the
    // next bar.
    add(score, b, 2, root, Part::Bass, 0.85f);
    add(score, b + 2, 1.5, root, Part::Bass, 0.75f);
    add(score, b + 3.5, 0.5, root + 7, Part::Bass, 0.7f);
    return;
  }
  for (int e = 0; e < 8; ++e) {
    int pitch = root;
    switch (_style.bassMode) {
      case BassMode::Eighths: pitch = e == 7 ? root + 12 : root; break;
      case BassMode::Octaves: pitch = e % 2 ? root + 12 : root; break;
      // Root, fifth, octave, fifth, played twice per bar.
      case BassMode::Walking: pitch = root + std::array<int, 4>{0, 7, 12, 7}[e % 4]; break;
      case BassMode::Sustained: break;
    }
    // Slightly shorter than the half-beat step, so repeated notes stay separate.
    add(score, b + e * 0.5, 0.42, pitch, Part::Bass, e % 2 ? 0.7f : 0.9f);
  }
}

void Composer::writeChords(Score& score, const Section& section, int bar) {
  const int root = chordAt(section, bar);
  std::array<int, 3> tones{};
  for (int i = 0; i < 3; ++i) {
    // Folds each tone by octaves into tonic - 4 .. tonic + 9, so successive chords stay close
    // together. With tonic 60 in major, the chord on degree 4 is 67, 71, 74 and becomes 67, 59,
    // 62. The window is wider than an octave, so the second loop does not undo the first.
    int p = pitchOf(root + 2 * i, _tonic);
    while (p > _tonic + 9) p -= 12;
    while (p < _tonic - 4) p += 12;
    tones[static_cast<size_t>(i)] = p;
  }
  const double b = section.startBeat + bar * 4.0;
  const bool lastBar = section.kind == SectionKind::Outro && bar == section.bars - 1;
  auto chordNotes = [&](double beat, double length, float velocity) {
    for (int p : tones) add(score, beat, length, p, Part::Chord, velocity);
  };
  if (lastBar || _style.chordMode == ChordMode::Pad) {
    chordNotes(b, lastBar ? 4.0 : 3.9, 0.7f);
  } else if (_style.chordMode == ChordMode::OffbeatStabs) {
    for (int k = 0; k < 4; ++k) chordNotes(b + k + 0.5, 0.3, 0.8f);
  } else if (_style.chordMode == ChordMode::Piano) {
    chordNotes(b, 2.0, 0.75f);
    chordNotes(b + 2, 2.0, 0.65f);
  } else {
    // Breaks the chord into sixteenths an octave higher. Three tones against sixteen steps shift
    // the pattern against the beat.
    for (int s = 0; s < 16; ++s) add(score, b + s * 0.25, 0.2, tones[static_cast<size_t>(s % 3)] + 12, Part::Chord, 0.7f);
  }
  const bool arp = _style.arpInChorus && (section.kind == SectionKind::Chorus ||
                                          (_style.kind == StyleKind::Ballad && section.kind == SectionKind::Verse));
  if (arp && !lastBar) {
    const double step = _style.kind == StyleKind::Ballad ? 0.5 : 0.25;
    const int count = static_cast<int>(4.0 / step);
    for (int s = 0; s < count; ++s) {
      // Goes through the three tones one octave up, then the same three two octaves up, and starts
      // over after six steps.
      const int p = tones[static_cast<size_t>(s % 3)] + 12 * (1 + (s / 3) % 2);
      add(score, b + s * step, step * 0.9, p, Part::Arp, s % 2 ? 0.55f : 0.75f);
    }
  }
}

// Places hits on a grid of 16 steps per bar, a quarter beat each, so step 4 is the second beat.
// Drum notes carry pitch 0; the part says which drum it is.
void Composer::writeDrums(Score& score, const Section& section, int bar, bool fillBar) {
  const double b = section.startBeat + bar * 4.0;
  const bool intro = section.kind == SectionKind::Intro;
  const bool chorus = section.kind == SectionKind::Chorus;
  const bool bridge = section.kind == SectionKind::Bridge;
  const bool lastBar = section.kind == SectionKind::Outro && bar == section.bars - 1;
  if (bar == 0 && (chorus || bridge || section.kind == SectionKind::Outro)) {
    add(score, b, 2.0, 0, Part::Crash, 0.8f, true);
    add(score, b, 0.25, 0, Part::Kick, 1.0f, true);
  }
  if (lastBar) {
    add(score, b, 2.0, 0, Part::Crash, 0.9f, true);
    add(score, b, 0.25, 0, Part::Kick, 1.0f, true);
    // The last bar of the song is one crash and kick, left to ring without groove or hats.
    return;
  }
  // Kicks join an intro at its third bar and a bridge at its second half, so an 8-bar bridge has
  // them from bar 4 on.
  const bool kicks = !(intro && bar < 2) && !(bridge && bar < section.bars / 2);
  std::vector<int> kickSteps, snareSteps;
  switch (_style.groove) {
    case Groove::FourOnFloor: kickSteps = {0, 4, 8, 12}; snareSteps = {4, 12}; break;
    case Groove::Breakbeat: kickSteps = {0, 6, 10}; snareSteps = {4, 12}; break;
    case Groove::HalfTime: kickSteps = {0, 7, 10}; snareSteps = {8}; break;
    case Groove::Chip: kickSteps = {0, 8, 11}; snareSteps = {4, 12}; break;
  }
  for (int s : kickSteps) {
    // Leaves out the first kick where the section opening above has already placed an accented one
    // on the same beat.
    if (kicks && !(bar == 0 && s == 0 && (chorus || bridge))) add(score, b + s * 0.25, 0.25, 0, Part::Kick, 0.95f);
  }
  const Part snarePart = _style.groove == Groove::FourOnFloor ? Part::Clap : Part::Snare;
  if (!intro && !(bridge && bar < section.bars / 2)) {
    for (int s : snareSteps) {
      // The fill takes over the last beat, so the regular snare hit at step 12 is left out there.
      if (!(fillBar && s >= 12)) add(score, b + s * 0.25, 0.25, 0, snarePart, 0.85f);
    }
  }
  const bool sixteenths = chorus && _style.groove != Groove::HalfTime;
  // Hats run in sixteenths in a chorus, except in half time, and in eighths elsewhere.
  for (int s = 0; s < 16; s += sixteenths ? 1 : 2) {
    const bool offbeat = s % 4 == 2;
    const Part hat = offbeat && (chorus || _style.groove == Groove::Breakbeat) ? Part::OpenHat : Part::ClosedHat;
    const float v = _style.groove == Groove::HalfTime ? 0.35f : (s % 2 ? 0.35f : 0.6f);
    add(score, b + s * 0.25, 0.2, 0, hat, v);
  }
  if (fillBar) {
    // Four snare hits over the last beat, rising in velocity: 0.5, 0.62, 0.74, 0.86.
    for (int s = 12; s < 16; ++s) add(score, b + s * 0.25, 0.25, 0, Part::Snare, 0.5f + 0.12f * (s - 12));
    add(score, b + 2.0, 0.5, 0, Part::Tom, 0.8f);
    add(score, b + 2.5, 0.5, 0, Part::Tom, 0.8f);
  }
}

// Appends without sorting, so the notes end up grouped by section and part, not by time. A reader
// that needs time order has to sort them, as the chart maker does.
void Composer::add(Score& score, double beat, double length, int pitch, Part part, float velocity, bool accent) {
  score.notes.push_back({beat, length, pitch, part, velocity, accent});
}

}  // namespace content
