// MusicBuilder.cpp: compose, render, chart, pack, encipher; the preview starts at the first chorus.
#include "MusicBuilder.h"

#include <algorithm>
#include <cmath>

#include "ChartMaker.h"
#include "ChartWriter.h"
#include "Composer.h"
#include "Mastering.h"
#include "OggWriter.h"
#include "PackageBuilder.h"
#include "PackageCipher.h"
#include "SongRenderer.h"

namespace content {

namespace {

// Turns one catalogue music and its artist into a finished package, preview and set of catalogue
// values. build derives one seed from the music, composes a score, and takes both the sound and
// the charts from that score, so they share one timeline. The sound is then encoded twice, whole
// and as an excerpt, and the whole one is zipped with the charts and enciphered under a key drawn
// from the same seed. A failed check returns early with error set, so callers must look at error
// before using the rest.
constexpr float kMusicQuality = 0.4f;

// The same seed gives the same 16 characters. sizeof counts the terminating NUL, so one is taken
// off to pick among the 62 letters and digits; filterKey drops none of these.
std::string makeKey(uint64_t seed) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  Rng rng(seed);
  std::string key;
  for (int i = 0; i < 16; ++i) key.push_back(kAlphabet[rng.next() % (sizeof kAlphabet - 1)]);
  return key;
}

// Level from the density of a chart: notes (long notes count twice) per second.
int levelOf(const std::vector<ChartNote>& notes, double seconds) {
  // For example, 300 short and 50 long notes count as 400; over 120 seconds that is 3.33 a second,
  // times 3 gives level 10.
  double count = 0;
  for (const auto& n : notes) count += n.isLong() ? 2 : 1;
  return std::clamp(static_cast<int>(std::lround(count / seconds * 3.0)), 1, 15);
}

// Looks at the first and last tempo only and puts the smaller first, so 144 to 152 and 152 to 144
// both read "144-152". Tempos that round to the same number give that number alone. The score must
// hold at least one tempo entry.
std::string bpmText(const Score& score) {
  const auto& changes = score.tempo.changes();
  const int first = static_cast<int>(std::lround(changes.front().bpm));
  const int last = static_cast<int>(std::lround(changes.back().bpm));
  return first == last ? std::to_string(first) : std::to_string(std::min(first, last)) + "-" + std::to_string(std::max(first, last));
}

AudioBuffer previewOf(const AudioBuffer& music, const Score& score) {
  // Stays at the start of the music when no section is a chorus.
  double startBeat = 0.0;
  for (const auto& s : score.sections) {
    if (s.kind == SectionKind::Chorus) {
      startBeat = s.startBeat;
      break;
    }
  }
  // Starts half a second early so that most of the 0.4 second fade-in is over before the chorus
  // enters; max keeps a chorus at the very start from giving a negative offset.
  const double startSeconds = std::max(0.0, score.tempo.msAt(startBeat) / 1000.0 - 0.5);
  AudioBuffer preview = music.slice(static_cast<size_t>(startSeconds * kSampleRate), static_cast<size_t>(MusicBuilder::kPreviewSeconds * kSampleRate));
  fadeEdges(preview, 0.4f, 2.0f);
  return preview;
}

}  // namespace

BuiltMusic MusicBuilder::build() const {
  BuiltMusic out;
  // The multiplier keeps seeds and ids from overlapping while ids stay below 100003: seed 2 with
  // id 7 gives 200013.
  const uint64_t songSeed = _seed * 100003ull + static_cast<uint64_t>(_music.id);
  const SongStyle style = makeStyle(_artist.style);
  Composer composer(style, songSeed);
  const Score score = composer.compose(kMinSeconds, kMaxSeconds, _music.tempoChange);
  const AudioBuffer music = SongRenderer(style, songSeed).render(score);
  out.seconds = static_cast<double>(music.frameCount()) / kSampleRate;

  const Chart chart = ChartMaker(score, songSeed).make();
  // Checked before the encoding, so a rejected chart costs no further work.
  if (!hasEveryNoteKind(chart.normal) || !hasEveryNoteKind(chart.hard)) {
    out.error = "a chart lacks a note kind";
    return out;
  }
  const auto bgm = encodeOggVorbis(music, kMusicQuality, _music.id);
  // The offset gives the preview a stream serial other than that of its own music.
  const auto preview = encodeOggVorbis(previewOf(music, score), kMusicQuality, _music.id + 100000);
  const std::string seq = writeSeqXml(chart);
  const auto zip = buildZip({{"seq.xml", std::vector<uint8_t>(seq.begin(), seq.end())}, {"bgm.ogg", bgm}});
  if (bgm.empty() || preview.empty() || zip.empty()) {
    out.error = "encoding or packing failed";
    return out;
  }
  // The XOR starts the key's generator from a different seed than the one given to the composer,
  // renderer and chart maker.
  out.key = makeKey(songSeed ^ 0x5bd1e995u);
  out.package = encipherPackage(zip, out.key);
  out.preview = preview;
  out.bpm = bpmText(score);
  // Density is measured up to the last beat of the score, not over the length of the rendered
  // audio.
  const double playSeconds = score.tempo.msAt(score.totalBeats) / 1000.0;
  out.levelNormal = levelOf(chart.normal, playSeconds);
  // Hard is kept at least one level above normal: if both measure 7, hard becomes 8.
  out.levelHard = std::max(out.levelNormal + 1, levelOf(chart.hard, playSeconds));
  return out;
}

}  // namespace content
