// SongRenderer.cpp: one bus per instrument family, room and echo sends, then the master.
#include "SongRenderer.h"

#include "DrumKit.h"
#include "Instrument.h"
#include "Mastering.h"
#include "Reverb.h"

namespace content {

namespace {

// Renders every note of a score into one of four buses and mixes them into a finished stereo
// buffer. All buses share one length, the score plus the ring-out, so notes and effect tails have
// room to decay. Effects are fed from the filled buses, hence the notes come first, then the
// sends, the mix, the final fade and mastering.
constexpr float kRingOutSeconds = 2.5f;

// The chip groove swaps snare and hats for one noise sound; kick, clap, crash and tom stay the
// same.
Drum drumFor(Part part, Groove groove) {
  const bool chip = groove == Groove::Chip;
  switch (part) {
    case Part::Kick: return Drum::Kick;
    case Part::Snare: return chip ? Drum::ChipNoise : Drum::Snare;
    case Part::Clap: return Drum::Clap;
    case Part::ClosedHat: return chip ? Drum::ChipNoise : Drum::ClosedHat;
    case Part::OpenHat: return chip ? Drum::ChipNoise : Drum::OpenHat;
    case Part::Crash: return Drum::Crash;
    default: return Drum::Tom;
  }
}

// index is the note's place in the score's list, so chord and arp notes spread by list order and
// not by pitch.
float panFor(Part part, size_t index) {
  switch (part) {
    case Part::ClosedHat:
    case Part::OpenHat: return 0.3f;
    case Part::Crash: return -0.25f;
    case Part::Tom: return -0.2f;
    case Part::Chord: return index % 3 == 0 ? -0.4f : index % 3 == 1 ? 0.0f : 0.4f;
    case Part::Arp: return index % 2 ? 0.45f : -0.45f;
    default: return 0.0f;
  }
}

}  // namespace

AudioBuffer SongRenderer::render(const Score& score) const {
  const size_t frames = static_cast<size_t>((score.tempo.msAt(score.totalBeats) / 1000.0 + kRingOutSeconds) * kSampleRate);
  AudioBuffer drums(frames), bass(frames), tonal(frames), lead(frames);
  const Instrument leadSynth(_style.lead), bassSynth(_style.bass), chordSynth(_style.chord), arpSynth(_style.arp);
  const DrumKit kit(_style.drumTone);

  for (size_t i = 0; i < score.notes.size(); ++i) {
    const ScoreNote& n = score.notes[i];
    const size_t start = static_cast<size_t>(score.tempo.msAt(n.beat) * kSampleRate / 1000.0);
    const float held = static_cast<float>(score.tempo.secondsBetween(n.beat, n.beat + n.length));
    // Each note gets its own seed from its list position, so reordering the notes can change the
    // sound. The multiplier keeps songs with neighbouring seeds from sharing note seeds until a
    // list exceeds a million notes.
    const uint64_t seed = _seed * 1000003ull + i;
    switch (n.part) {
      // Holding the lead for 92 percent leaves a gap before the next note: 0.5 s is held for 0.46
      // s.
      case Part::Lead: lead.addMono(leadSynth.render(n.pitch, held * 0.92f, n.velocity, seed), start, 1.0f, 0.0f); break;
      case Part::Bass: bass.addMono(bassSynth.render(n.pitch, held, n.velocity, seed), start, 1.0f, 0.0f); break;
      case Part::Chord: tonal.addMono(chordSynth.render(n.pitch, held, n.velocity, seed), start, 1.0f, panFor(n.part, i)); break;
      case Part::Arp: tonal.addMono(arpSynth.render(n.pitch, held, n.velocity, seed), start, 1.0f, panFor(n.part, i)); break;
      default: drums.addMono(kit.render(drumFor(n.part, _style.groove), n.velocity, seed), start, 0.8f, panFor(n.part, i)); break;
    }
  }

  // The bass is left out of the send, which keeps the low end dry.
  AudioBuffer send(frames);
  send.mix(tonal, 0, _style.reverbSend);
  send.mix(lead, 0, _style.reverbSend * 0.7f);
  send.mix(drums, 0, 0.08f);
  // The tempo is read at beat 0 only. At 120 bpm a beat lasts 0.5 s and the echo repeats after
  // 0.375 s.
  const double beatSeconds = 60.0 / score.tempo.bpmAt(0.0);
  AudioBuffer mixBus(frames);
  mixBus.mix(drums, 0, 1.0f);
  mixBus.mix(bass, 0, 1.0f);
  mixBus.mix(tonal, 0, 1.0f);
  mixBus.mix(lead, 0, 1.0f);
  mixBus.mix(Reverb(_style.roomSize, 0.5f).process(send, 0.0f), 0, 1.0f);
  mixBus.mix(echo(lead, static_cast<float>(beatSeconds * 0.75), 0.35f, 0.0f), 0, _style.echoSend);
  // Cutting comes before the fade so that the fade ends on the last frame kept.
  mixBus = mixBus.slice(0, frames);  // long release tails past the ring-out are cut
  fadeEdges(mixBus, 0.0f, kRingOutSeconds);
  master(mixBus, LoudnessTarget{});
  return mixBus;
}

}  // namespace content
