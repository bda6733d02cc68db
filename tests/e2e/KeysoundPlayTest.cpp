// KeysoundPlayTest.cpp: BMS and StepMania charts of our own making, imported and played by
// the game binary as a player runs it, with no content server. The dry run's conversions
// are checked to the millisecond against the times worked out by hand below; every chart is
// autoplayed headless to a perfect full combo; the keysounded BMS chart plays in a window to
// its result; and its headless plays are recorded (--record-wav) and listened to: every
// keysound starts on its own frame in an autoplay, and only the background sounds when the
// notes are missed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/ClosedPort.h"
#include "support/GameRun.h"
#include "support/ScopedEnv.h"
#include "support/SoundOnsets.h"
#include "support/TestPaths.h"
#include "support/WavImage.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

constexpr int kRate = 48000;

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
}

// A mono 48 kHz sound that starts at full height on its first sample and dies away:
// amplitude x e^(-5 t / seconds) x cos(2 pi hz t), cut at `seconds`.
std::vector<unsigned char> decayingTone(double hz, double seconds, double amplitude) {
  std::vector<int16_t> samples;
  const int frames = static_cast<int>(seconds * kRate);
  for (int f = 0; f < frames; ++f) {
    const double t = static_cast<double>(f) / kRate;
    samples.push_back(static_cast<int16_t>(amplitude * std::exp(-5 * t / seconds) * std::cos(2 * M_PI * hz * t)));
  }
  return makeWavImage(1, kRate, samples);
}

// A quiet steady tone for the StepMania charts' music (44.1 kHz stereo, resampled by the game).
std::vector<unsigned char> musicTone(double seconds) {
  std::vector<int16_t> samples;
  const int rate = 44100, frames = static_cast<int>(seconds * rate);
  for (int f = 0; f < frames; ++f) {
    const auto s = static_cast<int16_t>(2000 * std::sin(2 * M_PI * 330 * f / rate));
    samples.push_back(s);
    samples.push_back(s);
  }
  return makeWavImage(2, rate, samples);
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// The lines of a run's output that begin with one of the prefixes, in order.
std::vector<std::string> linesStarting(const std::string& output, const std::vector<std::string>& prefixes) {
  std::vector<std::string> kept;
  for (const std::string& line : linesOf(output)) {
    for (const std::string& prefix : prefixes) {
      if (line.rfind(prefix, 0) == 0) {
        kept.push_back(line);
        break;
      }
    }
  }
  return kept;
}

std::string resultLine(const std::string& output) {
  const auto lines = linesStarting(output, {"result ", "error "});
  return lines.empty() ? "<none>" : lines.front();
}

// ---- the charts, by hand ---------------------------------------------------------------------
//
// walk/walk_7.bme: #BPM 120, 500 ms a beat; a measure is 4 beats unless channel 02 says.
//   measure 0 (beats 0-4): channel 03 "0096" puts 150 BPM (400 ms a beat) at beat 2.
//     beat 0 = 0, 0.5 = 250, 1 = 500, 2 = 1000, 2.5 = 1200, 3 = 1400, 4 = 1800.
//     lane 0 taps on beats 0, 1, 2, 3: 0, 500, 1000, 1400 (hat); background kick at
//     beat 0.5 (250) and snare at beat 2.5 (1200).
//   measure 1 (0.5 long: beats 4-6): lane 1 taps on beats 4 and 5: 1800, 2200 (hat).
//     #STOP01 96 on beat 5: 96/192 of a whole note = 2 beats at 150 BPM = 800 ms, after
//     beat 5's note. Beat 6 = 2200 + 800 + 400 = 3400.
//   measure 2 (beats 6-10): channel 08 puts #BPM01 = 240 (250 ms a beat) at beat 8.
//     beat 6 = 3400, 7 = 3800, 8 = 4200, 8.5 = 4325, 9 = 4450, 10 = 4700.
//     lane 2: bass on beat 6, ended by the #LNOBJ ZZ on beat 8: long 3400-4200.
//     lane 6 (channel 59): 5x pair on beats 7 and 9: long 3800-4450 (bass).
//     lane 3: id 05 on beat 8.5 (4325), a note with no #WAV: no sound of its own.
//   measure 3 (beats 10-14): lane 4 snare on beat 10 (4700), lane 5 kick on beat 12
//     (5200); the scratch (16) on beats 11 and 13 (4950, 5450) is dropped and its hats
//     stay as background.
// walk/walk_another.bme (its own table: hat 01, kick 02), 120 BPM: lane 5 on beats 0 and 2
//   (0, 1000), lane 2 on beats 1 and 3 (500, 1500); background kick at 0.
const std::vector<std::string> kWalkNormal = {
    "chart format=bms difficulty=walk_7 objects=11",
    "note time=0 lane=0 kind=tap",
    "note time=500 lane=0 kind=tap",
    "note time=1000 lane=0 kind=tap",
    "note time=1400 lane=0 kind=tap",
    "note time=1800 lane=1 kind=tap",
    "note time=2200 lane=1 kind=tap",
    "note time=3400 lane=2 kind=long end=4200",
    "note time=3800 lane=6 kind=long end=4450",
    "note time=4325 lane=3 kind=tap",
    "note time=4700 lane=4 kind=tap",
    "note time=5200 lane=5 kind=tap",
    "remark dropped=scratch-notes count=2 sounds=background",
};
const std::vector<std::string> kWalkAnother = {
    "chart format=bms difficulty=[ANOTHER] objects=4",
    "note time=0 lane=5 kind=tap",
    "note time=500 lane=2 kind=tap",
    "note time=1000 lane=5 kind=tap",
    "note time=1500 lane=2 kind=tap",
};
// step/step.sm: #OFFSET 0.250 puts beat 0 250 ms before the music's first sample (a lead-in
//   of 250 ms covers it). 120 BPM (500 ms a beat) to beat 4, then 240 BPM (250 ms); a 500 ms
//   stop at beat 6, after its notes. One row a beat:
//   beat 0 = -250, 1 = 250, 2 = 750, 4 = -250 + 2000 = 1750, 5 = 2000, 6 = 2250,
//   7 = 2250 + 500 + 250 = 3000, 8 = 3250. The hold in lane 2 runs from beat 2 to beat 4.
const std::vector<std::string> kStepHard = {
    "chart format=sm difficulty=Hard objects=8",
    "note time=-250 lane=0 kind=tap",
    "note time=250 lane=1 kind=tap",
    "note time=750 lane=2 kind=long end=1750",
    "note time=1750 lane=3 kind=tap",
    "note time=2000 lane=4 kind=tap",
    "note time=2250 lane=5 kind=tap",
    "note time=3000 lane=6 kind=tap",
    "note time=3250 lane=0 kind=tap",
};
// warp/warp.ssc, the song's timing: 120 BPM (500 ms a beat), a 500 ms delay at beat 2
//   (before its notes), a warp over beats [5, 7). One row a beat:
//   beat 0 = 0, 1 = 500, 2 = 1000 + 500 = 1500, 3 = 2000, 4 = 2500, 5 = 3000;
//   beats 5 and 6 are warped over (their notes not played), beat 7 lands at 3000, 8 = 3500.
//   The hold in lane 3 runs from beat 3 to beat 4.
// Hard, with timing of its own: #OFFSET -0.500 (beat 0 at +500), 150 BPM (400 ms a beat),
//   a 200 ms stop at beat 2, 100 BPM (600 ms) from beat 4, none of the song's delay or warp:
//   beat 0 = 500, 1 = 900, 2 = 1300, 3 = 1300 + 200 + 400 = 1900, 4 = 2300, 6 = 3500.
const std::vector<std::string> kWarpMedium = {
    "chart format=sm difficulty=Medium objects=7",
    "note time=0 lane=0 kind=tap",
    "note time=500 lane=1 kind=tap",
    "note time=1500 lane=2 kind=tap",
    "note time=2000 lane=3 kind=long end=2500",
    "note time=2500 lane=4 kind=tap",
    "note time=3000 lane=0 kind=tap",
    "note time=3500 lane=1 kind=tap",
    "remark skipped=warped-notes count=2",
};
const std::vector<std::string> kWarpHard = {
    "chart format=sm difficulty=Hard objects=6",
    "note time=500 lane=0 kind=tap",
    "note time=900 lane=1 kind=tap",
    "note time=1300 lane=2 kind=tap",
    "note time=1900 lane=3 kind=tap",
    "note time=2300 lane=4 kind=tap",
    "note time=3500 lane=5 kind=tap",
    "remark used=chart-timing",
};

// What sounds in walk_7's play, in ms of the music: the notes' own sounds and the background.
struct heard_t {
  int64_t ms;
  bool background;
};
const std::vector<heard_t> kWalkSounds = {
    {0, false},    {250, true},   {500, false},  {1000, false}, {1200, true},  {1400, false}, {1800, false},
    {2200, false}, {3400, false}, {3800, false}, {4700, false}, {4950, true},  {5200, false}, {5450, true},
};

class KeysoundPlay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sets = makeTempDir("e2e-keysound-sets");
    fs::copy(dataPath("library_keysounds"), sets, fs::copy_options::recursive);
    // The sounds as a set ships them: the chart's "snare.ogg" is a WAVE named .wav, and its
    // "HAT.WAV" is in lower case.
    writeBytes(sets + "/walk/kick.wav", decayingTone(80, 0.10, 12000));
    writeBytes(sets + "/walk/snare.wav", decayingTone(300, 0.08, 9000));
    writeBytes(sets + "/walk/hat.wav", decayingTone(3000, 0.03, 6000));
    writeBytes(sets + "/walk/bass.wav", decayingTone(110, 0.15, 10000));
    writeBytes(sets + "/step/Step Song (full mix).wav", musicTone(5));
    writeBytes(sets + "/warp/warp song.wav", musicTone(5));
  }
  void SetUp() override {
    work = makeTempDir("e2e-keysounds");
    game = std::make_unique<GameRun>(KORUMELI_GAME_BINARY, work);
    game->contentUrl = nowhere.url();  // a server that refuses every connection
    game->verbose = false;
  }
  struct imported_t {
    std::string music, difficulty, chart;
  };
  // Imports the three sets: each chart's music id, difficulty and name, in the printed order.
  std::vector<imported_t> importAll() {
    EXPECT_EQ(game->run("", {"import", sets + "/walk", sets + "/step", sets + "/warp"}), 0) << game->output();
    std::vector<imported_t> charts;
    const std::regex imported("imported music=(\\d+) difficulty=(\\d) chart=(.*)");
    std::smatch m;
    for (const std::string& line : linesOf(game->output())) {
      if (std::regex_match(line, m, imported)) charts.push_back({m[1], m[2], m[3]});
    }
    return charts;
  }

  static std::string sets;
  ClosedPort nowhere;
  std::string work;
  std::unique_ptr<GameRun> game;
};

std::string KeysoundPlay::sets;

}  // namespace

TEST_F(KeysoundPlay, TheDryRunGivesTheTimesWorkedOutByHand) {
  ASSERT_EQ(game->run("", {"import", "--dry-run", sets + "/walk", sets + "/step", sets + "/warp"}), 0)
      << game->output();
  // The sets in the order of the command line, the step set's dance chart skipped and named.
  std::vector<std::string> expected;
  for (const auto* chart : {&kWalkNormal, &kWalkAnother, &kStepHard, &kWarpMedium, &kWarpHard}) {
    if (chart == &kStepHard) expected.push_back("skip file=step/step.sm reason=steps=dance-single difficulty=Easy");
    expected.insert(expected.end(), chart->begin(), chart->end());
  }
  const auto lines = linesStarting(game->output(), {"chart ", "note ", "remark ", "skip ", "imported ", "error "});
  EXPECT_EQ(lines, expected) << game->output();
  EXPECT_FALSE(fs::exists(game->dataDir + "/library"));
}

TEST_F(KeysoundPlay, EveryImportedChartAutoplaysToAPerfectFullCombo) {
  const auto charts = importAll();
  // The BMS folder is one music of two charts, each file with its own sound table.
  struct Case {
    const char* chart;
    const char* difficulty;
    int notes;  // a long note counts twice
  } cases[] = {{"walk_7", "1", 13}, {"[ANOTHER]", "2", 4}, {"Hard", "1", 9}, {"Medium", "1", 8}, {"Hard", "2", 6}};
  ASSERT_EQ(charts.size(), std::size(cases)) << game->output();
  EXPECT_EQ(charts[0].music, charts[1].music);
  // Its keysounds came with it, found under another extension and letter case.
  const std::string walk = game->dataDir + "/library/" + charts[0].music + "/files/";
  for (const char* file : {"walk_7.bme", "walk_another.bme", "kick.wav", "snare.wav", "hat.wav", "bass.wav"}) {
    EXPECT_TRUE(fs::is_regular_file(walk + file)) << file;
  }
  game->options = {"--autoplay"};
  for (size_t i = 0; i < charts.size(); ++i) {
    const imported_t& chart = charts[i];
    SCOPED_TRACE(chart.chart + " of music " + chart.music);
    EXPECT_EQ(chart.chart, cases[i].chart);
    EXPECT_EQ(chart.difficulty, cases[i].difficulty);
    ASSERT_EQ(game->run("", {"--music", chart.music, "--difficulty", chart.difficulty}), 0) << game->output();
    const std::string line = resultLine(game->output());
    EXPECT_NE(line.find(" notes=" + std::to_string(cases[i].notes) + " "), std::string::npos) << line;
    EXPECT_NE(line.find(" miss=0 "), std::string::npos) << line;
    EXPECT_NE(line.find(" outcome=pfc"), std::string::npos) << line;
  }
}

TEST_F(KeysoundPlay, TheKeysoundedChartPlaysInAWindowToItsResult) {
  ASSERT_EQ(game->run("", {"import", sets + "/walk"}), 0) << game->output();
  game->headless = false;
  game->options = {"--autoplay"};
  ScopedEnv video("SDL_VIDEODRIVER", "dummy");  // no GL driver, whose allocations outlive it
  ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  EXPECT_EQ(game->run("", {"--music", "1000000000", "--difficulty", "1"}), 0) << game->output();
  // Frames come on the wall clock here, so late frames may make late touches on a busy
  // machine: the play is checked to its end, not for its judgements.
  const std::string line = resultLine(game->output());
  EXPECT_EQ(line.rfind("result music=1000000000 difficulty=1 notes=13 ", 0), 0u) << line;
}

namespace {

constexpr int kThreshold = 64;              // far above the silent music, far below any sound's start
constexpr int64_t kQuietFrames = kRate / 50;  // 20 ms of silence before a sound counts as new

// Where the recording's first expected sound lies: the onset from which every expected sound
// has an onset within a millisecond, at the distances the chart gives. -1 when none does.
int64_t anchorOf(const std::vector<int64_t>& onsets, const std::vector<int64_t>& expectedMs) {
  for (int64_t anchor : onsets) {
    bool all = true;
    for (int64_t ms : expectedMs) {
      const int64_t want = anchor + (ms - expectedMs.front()) * kRate / 1000;
      all = all && std::any_of(onsets.begin(), onsets.end(), [&](int64_t o) { return std::llabs(o - want) <= kRate / 1000; });
    }
    if (all) return anchor;
  }
  return -1;
}

}  // namespace

// The autoplay's own output: every keysound on its frame (the cues follow the music's sample
// clock, not the 60 Hz frame loop), nothing else starting among them, and no clipping.
TEST_F(KeysoundPlay, ARecordedAutoplaySoundsEveryKeysoundOnItsFrame) {
  ASSERT_EQ(game->run("", {"import", sets + "/walk"}), 0) << game->output();
  const std::string path = work + "/autoplay.wav";
  game->options = {"--autoplay"};
  ASSERT_EQ(game->run("", {"--music", "1000000000", "--difficulty", "1", "--record-wav", path}), 0) << game->output();
  EXPECT_NE(resultLine(game->output()).find(" outcome=pfc"), std::string::npos) << game->output();
  wav_t wav;
  ASSERT_TRUE(readWav(path, &wav));
  ASSERT_EQ(wav.channels, 2);
  ASSERT_EQ(wav.rate, kRate);
  const std::vector<int64_t> onsets = findOnsets(wav, kThreshold, kQuietFrames);
  std::vector<int64_t> expectedMs;
  for (const heard_t& sound : kWalkSounds) expectedMs.push_back(sound.ms);
  const int64_t anchor = anchorOf(onsets, expectedMs);
  ASSERT_GE(anchor, 0) << onsets.size() << " onsets";
  int64_t worst = 0;
  for (int64_t ms : expectedMs) {
    const int64_t want = anchor + ms * kRate / 1000;
    const auto nearest = *std::min_element(onsets.begin(), onsets.end(), [&](int64_t a, int64_t b) {
      return std::llabs(a - want) < std::llabs(b - want);
    });
    worst = std::max<int64_t>(worst, std::llabs(nearest - want));
  }
  EXPECT_EQ(worst, 0) << "frames off the chart's time";
  const int64_t last = anchor + expectedMs.back() * kRate / 1000;
  EXPECT_EQ(std::count_if(onsets.begin(), onsets.end(), [&](int64_t o) { return o >= anchor && o <= last; }),
            static_cast<long>(expectedMs.size()));
  const int peak = peakOf(wav, 0, wav.frames());
  EXPECT_LT(peak, 32767) << "clipped";
  EXPECT_GT(peakOf(wav, anchor, last), 1000);
  std::printf("heard %zu sounds from frame %lld, worst %lld frames off, peak %d\n", expectedMs.size(),
              static_cast<long long>(anchor), static_cast<long long>(worst), peak);
}

// Nobody plays: every note is missed and silent, the background still sounds on time.
TEST_F(KeysoundPlay, MissedNotesAreSilentAndTheBackgroundStillSounds) {
  ASSERT_EQ(game->run("", {"import", sets + "/walk"}), 0) << game->output();
  const std::string path = work + "/missed.wav";
  ASSERT_EQ(game->run("", {"--music", "1000000000", "--difficulty", "1", "--record-wav", path}), 0) << game->output();
  EXPECT_NE(resultLine(game->output()).find(" miss=13 "), std::string::npos) << game->output();
  wav_t wav;
  ASSERT_TRUE(readWav(path, &wav));
  const std::vector<int64_t> onsets = findOnsets(wav, kThreshold, kQuietFrames);
  std::vector<int64_t> backgroundMs, notesMs;
  for (const heard_t& sound : kWalkSounds) (sound.background ? backgroundMs : notesMs).push_back(sound.ms);
  const int64_t anchor = anchorOf(onsets, backgroundMs);
  ASSERT_GE(anchor, 0) << onsets.size() << " onsets";
  const int64_t zero = anchor - backgroundMs.front() * kRate / 1000;  // the music's 0 ms
  for (int64_t ms : notesMs) {
    const int64_t at = zero + ms * kRate / 1000;
    EXPECT_LE(peakOf(wav, at - kRate / 100, at + kRate / 10), kThreshold) << "a missed note sounded at " << ms << " ms";
  }
  EXPECT_EQ(std::count_if(onsets.begin(), onsets.end(),
                          [&](int64_t o) { return o >= anchor && o <= zero + backgroundMs.back() * kRate / 1000; }),
            static_cast<long>(backgroundMs.size()));
}
