// SongStyle.cpp: patches and habits of the four demo styles.
#include "SongStyle.h"

namespace content {

namespace {

// Builds the complete settings for a style: tempo range, arrangement modes, four instrument
// patches and effect levels. Each builder fills the general values in one initialiser, then shapes
// the lead, bass, chord and arp patches one after the other, and makeStyle picks the builder. The
// helper here takes a patch by value and replaces just its amplitude envelope, so fields a builder
// doesn't set keep the Patch defaults. It has to come first for each patch, since its result
// overwrites the whole patch.
Patch envelope(Patch p, float attack, float decay, float sustain, float release) {
  p.amp = Envelope{attack, decay, sustain, release};
  return p;
}

SongStyle synthPop() {
  // The values are positional and follow the field order of SongStyle, so a field inserted there
  // shifts them in all four builders. The four empty braces stand for the patches assigned below;
  // the last four numbers are drum tone, room size, reverb send and echo send.
  SongStyle s{StyleKind::SynthPop, 118, 132, false, Groove::FourOnFloor, ChordMode::Pad, BassMode::Eighths, true,
              {}, {}, {}, {}, 0.6f, 0.6f, 0.25f, 0.18f};
  s.lead = envelope({}, 0.01f, 0.25f, 0.6f, 0.12f);
  s.lead.wave = Wave::Square;
  s.lead.unison = 2;
  s.lead.detuneCents = 12.0f;
  s.lead.cutoff = 3200.0f;
  s.lead.cutoffEnvHz = 2500.0f;
  s.lead.vibratoCents = 18.0f;
  s.lead.gain = 0.5f;
  s.bass = envelope({}, 0.004f, 0.15f, 0.5f, 0.05f);
  s.bass.wave = Wave::Saw;
  s.bass.subLevel = 0.6f;
  s.bass.cutoff = 500.0f;
  s.bass.cutoffEnvHz = 1400.0f;
  s.bass.cutoffDecay = 0.08f;
  s.bass.gain = 0.55f;
  // The slow attack and release let pad chords swell and overlap, where the stabs and piano of
  // other styles start within 3 ms.
  s.chord = envelope({}, 0.35f, 0.8f, 0.8f, 0.35f);
  s.chord.wave = Wave::Saw;
  s.chord.unison = 3;
  s.chord.detuneCents = 18.0f;
  s.chord.cutoff = 1800.0f;
  s.chord.gain = 0.22f;
  // With a sustain of 0 the note dies after its decay however long it is held, which gives the
  // pluck.
  s.arp = envelope({}, 0.002f, 0.09f, 0.0f, 0.08f);
  s.arp.wave = Wave::Triangle;
  s.arp.cutoff = 5000.0f;
  s.arp.gain = 0.28f;
  return s;
}

SongStyle eurobeat() {
  SongStyle s{StyleKind::Eurobeat, 150, 164, true, Groove::Breakbeat, ChordMode::OffbeatStabs, BassMode::Octaves, false,
              {}, {}, {}, {}, 0.9f, 0.45f, 0.18f, 0.22f};
  s.lead = envelope({}, 0.005f, 0.2f, 0.7f, 0.1f);
  s.lead.wave = Wave::Saw;
  s.lead.unison = 3;
  s.lead.detuneCents = 22.0f;
  s.lead.cutoff = 4200.0f;
  s.lead.cutoffEnvHz = 3000.0f;
  s.lead.vibratoCents = 14.0f;
  s.lead.gain = 0.42f;
  s.bass = envelope({}, 0.003f, 0.1f, 0.4f, 0.04f);
  s.bass.wave = Wave::Saw;
  s.bass.subLevel = 0.4f;
  s.bass.cutoff = 700.0f;
  s.bass.cutoffEnvHz = 2200.0f;
  s.bass.cutoffDecay = 0.06f;
  s.bass.resonance = 0.4f;
  s.bass.gain = 0.5f;
  s.chord = envelope({}, 0.003f, 0.12f, 0.2f, 0.08f);
  s.chord.wave = Wave::Saw;
  s.chord.unison = 2;
  s.chord.detuneCents = 15.0f;
  s.chord.cutoff = 2600.0f;
  s.chord.cutoffEnvHz = 2000.0f;
  s.chord.gain = 0.26f;
  // Copies the finished chord patch, so it must stay below the chord settings. SongRenderer builds
  // an arp instrument for every style, even where arpInChorus is false.
  s.arp = s.chord;
  return s;
}

SongStyle ballad() {
  SongStyle s{StyleKind::Ballad, 84, 96, false, Groove::HalfTime, ChordMode::Piano, BassMode::Sustained, true,
              {}, {}, {}, {}, 0.2f, 0.85f, 0.4f, 0.12f};
  s.lead = envelope({}, 0.04f, 0.5f, 0.75f, 0.35f);
  s.lead.wave = Wave::Triangle;
  s.lead.subLevel = 0.0f;
  s.lead.cutoff = 2600.0f;
  s.lead.vibratoCents = 22.0f;
  s.lead.vibratoRate = 5.0f;
  s.lead.gain = 0.75f;
  s.bass = envelope({}, 0.01f, 0.6f, 0.6f, 0.2f);
  s.bass.wave = Wave::Sine;
  s.bass.subLevel = 0.2f;
  s.bass.cutoff = 900.0f;
  s.bass.gain = 0.7f;
  s.chord = envelope({}, 0.003f, 0.9f, 0.15f, 0.35f);
  // A whole-number ratio keeps the FM partials harmonic, as a piano-like tone needs; the arp's 3.5
  // below gives inharmonic, bell-like ones.
  s.chord.fmRatio = 1.0f;
  s.chord.fmIndex = 1.6f;
  s.chord.fmDecay = 0.4f;
  s.chord.cutoff = 4000.0f;
  s.chord.gain = 0.3f;
  s.arp = envelope({}, 0.002f, 0.5f, 0.0f, 0.25f);
  s.arp.fmRatio = 3.5f;
  s.arp.fmIndex = 1.2f;
  s.arp.fmDecay = 0.15f;
  s.arp.cutoff = 6000.0f;
  s.arp.gain = 0.16f;
  return s;
}

SongStyle chiptune() {
  SongStyle s{StyleKind::Chiptune, 138, 150, false, Groove::Chip, ChordMode::Arpeggio, BassMode::Walking, false,
              {}, {}, {}, {}, 0.5f, 0.25f, 0.08f, 0.15f};
  s.lead = envelope({}, 0.002f, 0.3f, 0.65f, 0.04f);
  s.lead.wave = Wave::Square;
  // A 25 percent pulse lacks every fourth harmonic. The chord's 12.5 percent pulse is thinner
  // still, which sets it apart from the lead.
  s.lead.pulseWidth = 0.25f;
  s.lead.cutoff = 9000.0f;
  s.lead.vibratoCents = 25.0f;
  s.lead.vibratoRate = 6.5f;
  s.lead.vibratoDelay = 0.18f;
  s.lead.gain = 0.38f;
  s.bass = envelope({}, 0.002f, 0.2f, 0.9f, 0.02f);
  s.bass.wave = Wave::Triangle;
  s.bass.cutoff = 6000.0f;
  s.bass.gain = 0.7f;
  s.chord = envelope({}, 0.002f, 0.1f, 0.5f, 0.02f);
  s.chord.wave = Wave::Square;
  s.chord.pulseWidth = 0.125f;
  s.chord.cutoff = 7000.0f;
  s.chord.gain = 0.16f;
  s.arp = s.chord;
  return s;
}

}  // namespace

SongStyle makeStyle(StyleKind kind) {
  switch (kind) {
    case StyleKind::SynthPop: return synthPop();
    case StyleKind::Eurobeat: return eurobeat();
    case StyleKind::Ballad: return ballad();
    case StyleKind::Chiptune: return chiptune();
  }
  // Reached only by a value outside the four enumerators. The switch has no default, so compilers
  // can warn when a new kind lacks a case.
  return synthPop();
}

}  // namespace content
