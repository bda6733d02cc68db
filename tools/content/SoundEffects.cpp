// SoundEffects.cpp: built from the same instruments, drums and room as the demo musics.
#include "SoundEffects.h"

#include <array>

#include "Composer.h"
#include "DrumKit.h"
#include "Instrument.h"
#include "Mastering.h"
#include "Reverb.h"
#include "SongRenderer.h"

namespace content {

namespace {

// Synthesises the game's short effects, jingles and title music from code alone, with fixed seeds
// so that each build repeats the same notes. An effect starts as a patch and a list of timed
// tones, which are rendered into a growing buffer; layers and drum hits are mixed on top, room is
// added where wanted, and a shared last step fades and masters it. The title music takes another
// path, through the composer and the song renderer.
constexpr uint64_t kTitleSeed = 20240101;

// One decay time drives the FM, the amplitude decay and the release. Sustain is 0, so a tone held
// for just 0.01 s still rings on through its release.
Patch bell(float ratio, float index, float decay) {
  Patch p;
  p.fmRatio = ratio;
  p.fmIndex = index;
  p.fmDecay = decay;
  p.amp = Envelope{0.001f, decay, 0.0f, decay};
  p.cutoff = 9000.0f;
  return p;
}

Patch blip(Wave wave, float decay) {
  Patch p;
  p.wave = wave;
  p.amp = Envelope{0.001f, decay, 0.0f, decay * 0.5f};
  p.cutoff = 7000.0f;
  return p;
}

Patch brass() {
  Patch p;
  p.wave = Wave::Saw;
  p.unison = 3;
  p.detuneCents = 14.0f;
  p.amp = Envelope{0.02f, 0.3f, 0.7f, 0.25f};
  p.cutoff = 2500.0f;
  p.cutoffEnvHz = 3000.0f;
  p.gain = 0.5f;
  return p;
}

struct Tone {
  double midi;
  float atSeconds;
  float heldSeconds;
  float velocity;
};

// Tones may overlap, as each is added at its own start. The buffer begins empty and grows as they
// are added. Seeds restart at 1 on each call, so the same list gives the same sound.
AudioBuffer play(const Patch& patch, const std::vector<Tone>& tones, float pan = 0.0f) {
  AudioBuffer out;
  const Instrument synth(patch);
  uint64_t seed = 1;
  for (const auto& t : tones) {
    out.addMono(synth.render(t.midi, t.heldSeconds, t.velocity, seed++), static_cast<size_t>(t.atSeconds * kSampleRate), 1.0f, pan);
  }
  return out;
}

AudioBuffer withRoom(const AudioBuffer& dry, float room, float wet, float tail) {
  AudioBuffer out = dry;
  // The copy is lengthened first so that the reverb tail, which outlasts the dry sound, has frames
  // to land in. The dry part stays at full level; wet scales just the room.
  out.ensureFrames(dry.frameCount() + static_cast<size_t>(tail * kSampleRate));
  out.mix(Reverb(room, 0.4f).process(dry, tail), 0, wet);
  return out;
}

// Brings every effect to the same default loudness target, so levels chosen earlier set the
// balance between layers and not the final volume.
AudioBuffer finish(AudioBuffer b) {
  fadeEdges(b, 0.0f, 0.02f);
  master(b, LoudnessTarget{});
  return b;
}

}  // namespace

AudioBuffer SoundEffects::point() { return finish(play(blip(Wave::Triangle, 0.03f), {{96, 0.0f, 0.04f, 1.0f}})); }

AudioBuffer SoundEffects::button() {
  // The second tone enters 12 ms later, a fifth higher and at half velocity, so the two fuse into
  // one click.
  AudioBuffer b = play(blip(Wave::Sine, 0.02f), {{84, 0.0f, 0.03f, 1.0f}, {91, 0.012f, 0.02f, 0.5f}});
  return finish(b);
}

AudioBuffer SoundEffects::rank() {
  AudioBuffer b = play(bell(2.0f, 2.5f, 0.35f), {{84, 0.0f, 0.2f, 0.9f}, {91, 0.12f, 0.5f, 1.0f}});
  return finish(withRoom(b, 0.5f, 0.6f, 0.8f));
}

AudioBuffer SoundEffects::clear() {
  // Three rising notes lead to a chord at 0.39 s, where the bell layer and the crash also enter;
  // moving the chord means moving all three.
  AudioBuffer b = play(brass(), {{72, 0.0f, 0.12f, 0.8f}, {76, 0.13f, 0.12f, 0.85f}, {79, 0.26f, 0.12f, 0.9f},
                               {84, 0.39f, 0.8f, 1.0f}, {76, 0.39f, 0.8f, 0.6f}, {79, 0.39f, 0.8f, 0.6f}});
  b.mix(play(bell(3.0f, 1.5f, 0.5f), {{96, 0.39f, 0.5f, 0.4f}, {103, 0.5f, 0.5f, 0.3f}}, 0.3f), 0, 1.0f);
  const DrumKit kit(0.6f);
  b.addMono(kit.render(Drum::Crash, 0.6f, 9), static_cast<size_t>(0.39f * kSampleRate), 0.5f, -0.3f);
  return finish(withRoom(b, 0.7f, 0.8f, 1.2f));
}

AudioBuffer SoundEffects::judge(const std::string& theme, JudgeGrade grade) {
  // The grade's number is used in arithmetic and as an index into a table of three, so it must lie
  // between 0 and 2, with the best grade at 0.
  const int g = static_cast<int>(grade);
  if (theme == "crystal") {
    // Glass: two pure partials a twelfth apart, a bright ping and a short shimmer.
    const double base = 93 - 4 * g;
    // Index 0 switches the modulation off, leaving pure sines. The decay shortens from 0.16 s to
    // 0.14 and 0.12 s as the grade drops.
    Patch glass = bell(1.0f, 0.0f, 0.16f - 0.02f * g);
    // Nineteen semitones are a frequency ratio of about 2.997, close to the third harmonic.
    AudioBuffer b = play(glass, {{base, 0.0f, 0.01f, 1.0f}, {base + 19, 0.0f, 0.01f, 0.45f}});
    b.mix(play(bell(7.0f, 0.8f, 0.05f), {{base + 12, 0.0f, 0.01f, 0.3f}}, 0.4f), 0, 1.0f);
    return finish(withRoom(b, 0.55f, 0.7f, 0.35f));
  }
  // Standard: a struck bell with a soft click, brighter and higher for better grades.
  const double base = std::array<double, 3>{88, 84, 79}[static_cast<size_t>(g)];
  // The FM index falls from 2.2 to 1.7 and 1.2, so worse grades have weaker overtones and sound
  // duller.
  AudioBuffer b = play(bell(3.5f, 2.2f - 0.5f * g, 0.12f), {{base, 0.0f, 0.02f, 1.0f}});
  if (grade == JudgeGrade::Perfect) b.mix(play(bell(2.0f, 1.0f, 0.1f), {{base + 7, 0.0f, 0.02f, 0.5f}}), 0, 1.0f);
  const DrumKit kit(0.8f);
  b.addMono(kit.render(Drum::ClosedHat, 0.5f, 3), 0, 0.4f, 0.0f);
  return finish(withRoom(b, 0.3f, 0.3f, 0.25f));
}

AudioBuffer SoundEffects::titleTheme() {
  const SongStyle style = makeStyle(StyleKind::SynthPop);
  Composer composer(style, kTitleSeed);
  const Score score = composer.compose(55.0, 65.0, false);
  // The renderer has already faded and mastered the music, so finish() is not applied.
  return SongRenderer(style, kTitleSeed).render(score);
}

}  // namespace content

namespace content {

// ResourceBuilder uses these names both as file names and as arguments to telop(), so each needs a
// matching branch there.
const char* const SoundEffects::kTelops[5] = {"ready", "result_failed", "result_cleared", "result_fullcombo", "result_pfc"};

AudioBuffer SoundEffects::telop(const std::string& theme, const std::string& name) {
  // Each jingle is a short motif: (semitones above the theme's root, start, length) in beats of 0.12 s.
  struct Step {
    int semitones;
    float at;
    float length;
  };
  std::vector<Step> motif;
  // Set with a comma in the same statement as the motif, so it belongs to that branch alone.
  bool crash = false;
  if (name == "ready") motif = {{0, 0, 1}, {7, 1, 1}, {12, 2, 3}};
  else if (name == "result_failed") motif = {{7, 0, 2}, {3, 2, 2}, {0, 4, 2}, {-5, 6, 6}};
  else if (name == "result_cleared") motif = {{0, 0, 1}, {4, 1, 1}, {7, 2, 1}, {12, 3, 6}};
  else if (name == "result_fullcombo") motif = {{0, 0, 1}, {4, 1, 1}, {7, 2, 1}, {12, 3, 1}, {16, 4, 1}, {19, 5, 1}, {24, 6, 7}}, crash = true;
  else if (name == "result_pfc") motif = {{0, 0, 1}, {4, 1, 1}, {7, 2, 1}, {12, 3, 2}, {7, 5, 1}, {12, 6, 1}, {16, 7, 1}, {19, 8, 1}, {24, 9, 9}}, crash = true;
  else return {};
  const bool glass = theme == "crystal";
  // The crystal root lies an octave above the standard one.
  const double root = glass ? 79 : 67;
  std::vector<Tone> tones;
  // The last step of "ready", {12, 2, 3}, on root 67 becomes note 79 at 0.24 s, held for 0.36 s.
  for (const auto& s : motif) tones.push_back({root + s.semitones, s.at * 0.12f, s.length * 0.12f, 0.9f});
  AudioBuffer b = play(glass ? bell(1.0f, 0.4f, 0.6f) : brass(), tones);
  // The falling "failed" motif stays plain; the others are doubled two octaves higher by quiet,
  // short bells.
  if (name != "result_failed") {
    std::vector<Tone> sparkle;
    for (const auto& t : tones) sparkle.push_back({t.midi + 24, t.atSeconds, 0.05f, 0.35f});
    b.mix(play(bell(3.5f, 1.2f, 0.25f), sparkle, 0.35f), 0, 1.0f);
  }
  if (crash) {
    const DrumKit kit(0.7f);
    // The crash lands on the final note, at 6 x 0.12 = 0.72 s for a full combo. back() needs a
    // tone in the list, which holds because unknown names have returned already.
    b.addMono(kit.render(Drum::Crash, 0.7f, 11), static_cast<size_t>(tones.back().atSeconds * kSampleRate), 0.5f, -0.3f);
  }
  return finish(withRoom(b, glass ? 0.8f : 0.6f, glass ? 1.0f : 0.7f, 1.5f));
}

}  // namespace content
