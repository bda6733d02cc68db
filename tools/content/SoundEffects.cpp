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

constexpr uint64_t kTitleSeed = 20240101;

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

struct Tone {
  double midi;
  float atSeconds;
  float heldSeconds;
  float velocity;
};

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
  out.ensureFrames(dry.frameCount() + static_cast<size_t>(tail * kSampleRate));
  out.mix(Reverb(room, 0.4f).process(dry, tail), 0, wet);
  return out;
}

AudioBuffer finish(AudioBuffer b) {
  fadeEdges(b, 0.0f, 0.02f);
  master(b, LoudnessTarget{});
  return b;
}

}  // namespace

AudioBuffer SoundEffects::point() { return finish(play(blip(Wave::Triangle, 0.03f), {{96, 0.0f, 0.04f, 1.0f}})); }

AudioBuffer SoundEffects::button() {
  AudioBuffer b = play(blip(Wave::Sine, 0.02f), {{84, 0.0f, 0.03f, 1.0f}, {91, 0.012f, 0.02f, 0.5f}});
  return finish(b);
}

AudioBuffer SoundEffects::rank() {
  AudioBuffer b = play(bell(2.0f, 2.5f, 0.35f), {{84, 0.0f, 0.2f, 0.9f}, {91, 0.12f, 0.5f, 1.0f}});
  return finish(withRoom(b, 0.5f, 0.6f, 0.8f));
}

AudioBuffer SoundEffects::clear() {
  Patch brass;
  brass.wave = Wave::Saw;
  brass.unison = 3;
  brass.detuneCents = 14.0f;
  brass.amp = Envelope{0.02f, 0.3f, 0.7f, 0.25f};
  brass.cutoff = 2500.0f;
  brass.cutoffEnvHz = 3000.0f;
  brass.gain = 0.5f;
  AudioBuffer b = play(brass, {{72, 0.0f, 0.12f, 0.8f}, {76, 0.13f, 0.12f, 0.85f}, {79, 0.26f, 0.12f, 0.9f},
                               {84, 0.39f, 0.8f, 1.0f}, {76, 0.39f, 0.8f, 0.6f}, {79, 0.39f, 0.8f, 0.6f}});
  b.mix(play(bell(3.0f, 1.5f, 0.5f), {{96, 0.39f, 0.5f, 0.4f}, {103, 0.5f, 0.5f, 0.3f}}, 0.3f), 0, 1.0f);
  const DrumKit kit(0.6f);
  b.addMono(kit.render(Drum::Crash, 0.6f, 9), static_cast<size_t>(0.39f * kSampleRate), 0.5f, -0.3f);
  return finish(withRoom(b, 0.7f, 0.8f, 1.2f));
}

AudioBuffer SoundEffects::judge(const std::string& theme, JudgeGrade grade) {
  const int g = static_cast<int>(grade);
  if (theme == "crystal") {
    // Glass: two pure partials a twelfth apart, a bright ping and a long shimmer.
    const double base = 93 - 4 * g;
    Patch glass = bell(1.0f, 0.0f, 0.25f - 0.05f * g);
    AudioBuffer b = play(glass, {{base, 0.0f, 0.01f, 1.0f}, {base + 19, 0.0f, 0.01f, 0.45f}});
    b.mix(play(bell(7.0f, 0.8f, 0.05f), {{base + 12, 0.0f, 0.01f, 0.3f}}, 0.4f), 0, 1.0f);
    return finish(withRoom(b, 0.8f, 1.2f, 0.6f));
  }
  // Standard: a struck bell with a soft click, brighter and higher for better grades.
  const double base = std::array<double, 3>{88, 84, 79}[static_cast<size_t>(g)];
  AudioBuffer b = play(bell(3.5f, 2.2f - 0.5f * g, 0.12f), {{base, 0.0f, 0.02f, 1.0f}});
  if (grade == JudgeGrade::Perfect) b.mix(play(bell(2.0f, 1.0f, 0.1f), {{base + 7, 0.0f, 0.02f, 0.5f}}), 0, 1.0f);
  const DrumKit kit(0.8f);
  b.addMono(kit.render(Drum::ClosedHat, 0.5f, 3), 0, 0.4f, 0.0f);
  return finish(withRoom(b, 0.3f, 0.3f, 0.25f));
}

AudioBuffer SoundEffects::telop(const std::string& name) {
  if (name == "ready") {
    // Two short counts and a higher "go".
    AudioBuffer b = play(bell(2.0f, 1.8f, 0.2f), {{79, 0.0f, 0.1f, 0.8f}, {79, 0.45f, 0.1f, 0.8f}, {91, 0.9f, 0.4f, 1.0f}});
    return finish(withRoom(b, 0.4f, 0.4f, 0.6f));
  }
  if (name == "result_failed") {
    // A falling minor line.
    AudioBuffer b = play(blip(Wave::Triangle, 0.3f), {{72, 0.0f, 0.25f, 0.9f}, {68, 0.3f, 0.25f, 0.8f}, {63, 0.6f, 0.7f, 0.8f}});
    return finish(withRoom(b, 0.5f, 0.5f, 0.8f));
  }
  if (name == "result_pfc" || name == "result_fullcombo") {
    AudioBuffer b = clear();
    const double top = name == "result_pfc" ? 108 : 103;
    b.mix(play(bell(3.0f, 1.2f, 0.6f), {{top - 7, 0.7f, 0.5f, 0.5f}, {top, 0.85f, 0.8f, 0.6f}}, -0.2f), 0, 1.0f);
    return finish(withRoom(b, 0.6f, 0.5f, 1.0f));
  }
  return clear();  // cleared: the clear fanfare
}

AudioBuffer SoundEffects::titleTheme() {
  const SongStyle style = makeStyle(StyleKind::SynthPop);
  Composer composer(style, kTitleSeed);
  const Score score = composer.compose(55.0, 65.0, false);
  return SongRenderer(style, kTitleSeed).render(score);
}

}  // namespace content
