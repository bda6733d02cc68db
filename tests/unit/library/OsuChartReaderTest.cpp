// OsuChartReaderTest.cpp: osu!mania files of our own making read into the imported model:
// notes to the millisecond and lane, metadata, skips, lines from timing points, remarks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OsuText.h"
#include "library/DryRunPrinter.h"
#include "library/OsuChartReader.h"

using library::OsuChartReader;
using library::read_result_t;
using library_test::maniaFile;
using library_test::note_tuple_t;
using library_test::readFixture;
using library_test::tuplesOf;

namespace {

// Hands out a reference into the caller's result, so the chart lives only as long as that result.
// The checks are EXPECT because ASSERT needs a void function; a read that gave no chart therefore
// fails here and the test still runs on.
const library::imported_chart_t& onlyChart(const read_result_t& result) {
  EXPECT_TRUE(result.ok) << (result.skips.empty() ? "" : result.skips.front());
  EXPECT_EQ(result.music.charts.size(), 1u);
  // Static, so the reference returned for a result without charts stays valid after the call, and
  // the checks that follow read an empty chart, not past the end of a vector.
  static const library::imported_chart_t empty;
  return result.music.charts.empty() ? empty : result.music.charts.front();
}
// A temporary would otherwise bind to the const overload, and the returned chart would dangle once
// the statement ended.
const library::imported_chart_t& onlyChart(read_result_t&&) = delete;  // keep the result alive

TEST(OsuChartReader, ReadsTheNotesAndMetadataOfASevenKeyFile) {
  const read_result_t result = OsuChartReader::read(readFixture("seven_keys.osu"), "set/seven_keys.osu");
  const auto& chart = onlyChart(result);
  // An end of -1 marks a tap; the holds are lane 2 from 1500 to 2250 and lane 5 from 2000 to 2500.
  // The comparison covers order too: by time, then by lane, as with the pairs at 1500 and 2000.
  const std::vector<note_tuple_t> expected = {
      {1000, 0, -1}, {1250, 1, -1}, {1500, 2, 2250}, {1500, 3, -1}, {1750, 4, -1},
      {2000, 5, 2500}, {2000, 6, -1}, {2250, 6, -1}, {2500, 0, -1},
  };
  EXPECT_EQ(tuplesOf(chart.notes), expected);
  EXPECT_EQ(chart.format, "osu");
  EXPECT_EQ(chart.sourceFile, "set/seven_keys.osu");
  EXPECT_EQ(chart.difficultyName, "Hard 7K");
  // With the weights worked out in the density test: 0.7 * 11 / 1.5 + 0.3 * 7 = 7.23, rounded to
  // 7. The 11 are nine starts and two releases; the busiest second runs from 1500 up to but not
  // including 2500.
  EXPECT_EQ(chart.level, 7);  // 11 actions in 1.5 s, 7 of them in the busiest second

  const auto& music = result.music;
  // The name in its own script is the title and the Latin one becomes its reading; the artist is
  // handled the same way.
  EXPECT_EQ(music.title, "港の灯り");
  EXPECT_EQ(music.titleReading, "Harbor Lights");
  EXPECT_EQ(music.artist, "佐藤美花");
  EXPECT_EQ(music.artistReading, "Mika Sato");
  EXPECT_EQ(music.audioFile, "harbor lights.mp3");
  EXPECT_EQ(music.jacketFile, "harbor, night.jpg");  // the background, not the video or a sprite
  EXPECT_EQ(music.previewMs, 12000);
  EXPECT_EQ(music.leadInMs, 1500);
}

TEST(OsuChartReader, LatinNamesAloneHaveNoReading) {
  const auto result = OsuChartReader::read(
      "osu file format v14\n[General]\nMode: 3\n[Metadata]\nTitle:Plain\nArtist:Someone\n"
      "[Difficulty]\nCircleSize:7\n[HitObjects]\n36,192,1000,1,0\n",
      "charts/plain name.osu");
  const auto& chart = onlyChart(result);
  EXPECT_EQ(result.music.title, "Plain");
  EXPECT_EQ(result.music.titleReading, "");
  EXPECT_EQ(result.music.artistReading, "");
  // With no preview time in the file the value is -1, which keeps "not given" apart from a preview
  // at 0.
  EXPECT_EQ(result.music.previewMs, -1);
  EXPECT_EQ(result.music.jacketFile, "");
  EXPECT_EQ(chart.difficultyName, "plain name");  // no Version: the file's name
  ASSERT_EQ(chart.tempos.size(), 1u);              // no timing point: a stand-in tempo at the first note
  EXPECT_EQ(chart.tempos[0].timeMs, 1000);
  EXPECT_EQ(chart.remarks, std::vector<std::string>{"missing=timing-points tempo=120"});
}

TEST(OsuChartReader, LaneIsTheSeventhOfThePlayfieldWidthClamped) {
  const struct {
    const char* x;
    int lane;
  } cases[] = {
      {"-10", 0},   // left of the field
      {"0", 0},
      {"73", 0},    // 73 * 7 / 512 = 0.998
      {"74", 1},    // 1.012
      {"255.9", 3},
      {"511", 6},
      {"512", 6},   // the right edge belongs to the last lane
      {"900", 6},
  };
  std::string objects;
  int time = 1000;
  // Each note gets its own time, 1100, 1200 and so on. Several cases share a lane, and notes at
  // one time in one lane would be dropped as overlapping; rising times also keep note i matched to
  // case i.
  for (const auto& c : cases) objects += std::string(c.x) + ",192," + std::to_string(time += 100) + ",1,0\n";
  const read_result_t result = OsuChartReader::read(maniaFile(objects), "lanes.osu");
  const auto& chart = onlyChart(result);
  // ASSERT, since the loop indexes the notes by case number and must not run when one is missing.
  ASSERT_EQ(chart.notes.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(chart.notes[i].lane, cases[i].lane) << "x=" << cases[i].x;
  }
}

// Each text must give exactly one reason. Some fail on more than one count: the mode 0 texts hold
// a playable tap, and one has no key count either, yet only the mode is reported. A file whose
// sole object is malformed counts as having none.
TEST(OsuChartReader, FilesThatDoNotPlayAreSkippedWithTheirReason) {
  const std::string taps = "36,192,1000,1,0\n";
  const struct {
    std::string text;
    const char* reason;
  } cases[] = {
      {maniaFile(taps, "0,500,4,2,0,100,1,0\n", 4), "keys=4"},
      {maniaFile(taps, "0,500,4,2,0,100,1,0\n", 10), "keys=10"},
      {"osu file format v14\n[General]\nMode: 0\n[HitObjects]\n" + taps, "mode=0"},
      {"osu file format v14\n[Difficulty]\nCircleSize:7\n[HitObjects]\n" + taps, "mode=0"},  // the default
      {maniaFile(""), "no hit objects"},
      {maniaFile("256,192,1000,12,0,3000\n64,192,500,2,0,B|100:100,1,50\n"), "no hit objects"},  // spinner, slider
      {maniaFile("36,192,oops,1,0\n"), "no hit objects"},
      {"[General]\nMode: 3\n[HitObjects]\n" + taps, "not an osu file"},
      {"", "not an osu file"},
      {"\x89PNG\r\n\x1a\n", "not an osu file"},
  };
  for (const auto& c : cases) {
    // Names the failing case in the output, as all of them run through the same checks.
    SCOPED_TRACE(c.reason);
    const read_result_t result = OsuChartReader::read(c.text, "x.osu");
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.music.charts.empty());
    EXPECT_EQ(result.skips, std::vector<std::string>{c.reason});
  }
}

// 120 BPM in 4/4 from 0, a scroll-speed point at 2250 that changes nothing, 240 BPM
// in 3/4 from 4000; the last note at 5500 ends the lines.
//   bars   0          2000                  4000      4750      5500
//   beats     500 1000 1500  2500 3000 3500     4250 4500  5000 5250
TEST(OsuChartReader, UninheritedPointsGiveTheTemposAndTheLines) {
  const read_result_t result = OsuChartReader::read(
      maniaFile("36,192,1000,1,0\n36,192,5500,1,0\n",
                "0,500,4,2,0,100,1,0\n2250,-50,4,2,0,100,0,0\n4000,250,3,2,0,100,1,0\n"),
      "tempo.osu");
  const auto& chart = onlyChart(result);
  // The two lists share no time: a beat that opens a bar is in the bar list only. The point at
  // 4000 starts a new bar of 3 * 250 = 750 ms, and the line falling exactly on the last note, 4000
  // + 2 * 750 = 5500, is still drawn.
  EXPECT_EQ(chart.barTimesMs, (std::vector<int64_t>{0, 2000, 4000, 4750, 5500}));
  EXPECT_EQ(chart.beatTimesMs, (std::vector<int64_t>{500, 1000, 1500, 2500, 3000, 3500, 4250, 4500, 5000, 5250}));
  ASSERT_EQ(chart.tempos.size(), 2u);
  EXPECT_EQ(chart.tempos[0].timeMs, 0);
  // BPM is 60000 divided by the beat length: 60000 / 500 = 120, and 60000 / 250 = 240 for the
  // second point.
  EXPECT_DOUBLE_EQ(chart.tempos[0].bpm, 120.0);
  EXPECT_EQ(chart.tempos[1].timeMs, 4000);
  EXPECT_DOUBLE_EQ(chart.tempos[1].bpm, 240.0);
  EXPECT_EQ(chart.remarks, std::vector<std::string>{"ignored=scroll-speed-points count=1"});
}

// 180 BPM from 1000 with its first bar line omitted; notes at 500 and 2400. Each line
// is rounded from the point, not from the line before:
//   1000 (omitted)  1333.3 -> 1333  1666.7 -> 1667  2000  2333.3 -> 2333 (a bar)
TEST(OsuChartReader, LinesAreRoundedFromThePointAndTheFirstTempoCoversTheFirstNote) {
  const read_result_t result = OsuChartReader::read(
      maniaFile("36,192,500,1,0\n36,192,2400,1,0\n", "1000,333.333333333333,4,2,0,100,1,8\n"), "round.osu");
  const auto& chart = onlyChart(result);
  // The next beat would fall at 2666.7, after the last note at 2400, so the bar at 2333 is the
  // final line.
  EXPECT_EQ(chart.barTimesMs, (std::vector<int64_t>{2333}));
  EXPECT_EQ(chart.beatTimesMs, (std::vector<int64_t>{1333, 1667, 2000}));
  // One timing point gives two tempos: its BPM is also carried back to the note at 500, which
  // comes before the point. No lines are added for that stretch.
  ASSERT_EQ(chart.tempos.size(), 2u);
  EXPECT_EQ(chart.tempos[0].timeMs, 500);
  EXPECT_NEAR(chart.tempos[0].bpm, 180.0, 1e-9);
  EXPECT_EQ(chart.tempos[1].timeMs, 1000);
}

TEST(OsuChartReader, MalformedLinesAreSkippedAndCounted) {
  const std::string text = maniaFile(
      "36,192,1000,1,0\n"
      "36,192\n"                       // too few fields
      "36,192,abc,1,0\n"               // time not a number
      "36,192,inf,1,0\n"
      "36,192,99999999999,1,0\n"       // beyond any music
      "109,192,1200,128,0\n"           // a hold without its end
      "109,192,1300,128,0,x:0:0:0:\n"
      "182,192,1400,1,0\n",
      "0,500,4,2,0,100,1,0\n"
      "x,500,4,2,0,100,1,0\n"          // line 15
      "100,0,4,2,0,100,1,0\n");        // uninherited without a beat length
  // The unreadable line under a section the reader has no use for must not count as malformed; the
  // count would be 9 otherwise.
  const read_result_t result = OsuChartReader::read(text + "[Colours]\nnot read at all\n", "bad.osu");
  const auto& chart = onlyChart(result);
  EXPECT_EQ(tuplesOf(chart.notes), (std::vector<note_tuple_t>{{1000, 0, -1}, {1400, 2, -1}}));
  EXPECT_EQ(chart.remarks, std::vector<std::string>{"skipped=malformed-lines count=8 first-line=15"});
}

TEST(OsuChartReader, NotesThatCannotBePlayedApartAreDroppedAndNamed) {
  const read_result_t result = OsuChartReader::read(
      maniaFile("36,192,1000,128,0,2000:0:0:0:0:\n"
                "36,192,1000,1,0\n"            // on the hold's start
                "36,192,1500,1,0\n"            // inside it
                "36,192,2000,1,0\n"            // on its end
                "109,192,1500,1,0\n"           // another lane: kept
                "182,192,3000,128,0,3000:0:0:0:0:\n"  // a hold of no length: a tap
                "256,192,3500,2,0,B|300:100,1,100\n"  // slider
                "256,192,4000,12,0,4500\n"            // spinner
                "36,192,4000,1,0\n"),
      "overlap.osu");
  const auto& chart = onlyChart(result);
  // A hold occupies its lane from start to end inclusive, so the taps at 1000, 1500 and 2000 in
  // lane 0 all go, while the one at 4000 stays.
  EXPECT_EQ(tuplesOf(chart.notes),
            (std::vector<note_tuple_t>{{1000, 0, 2000}, {1500, 1, -1}, {3000, 2, -1}, {4000, 0, -1}}));
  // Compared as a whole list, so the order of the remarks is fixed as well as their text.
  EXPECT_EQ(chart.remarks, (std::vector<std::string>{"dropped=sliders-spinners count=2",
                                                     "dropped=overlapping-notes count=3",
                                                     "changed=zero-length-holds count=1 to=tap"}));
}

TEST(OsuChartReader, FastTimingPointsGetNoLinesAndAHugeLeadInIsClamped) {
  const auto result = OsuChartReader::read(
      "osu file format v14\n[General]\nMode: 3\nAudioLeadIn: 100000\n[Difficulty]\nCircleSize:7\n"
      "[TimingPoints]\n0,500,4,2,0,100,1,0\n1000,0.001,4,2,0,100,1,0\n1001,500,4,2,0,100,1,0\n"
      "[HitObjects]\n36,192,1600,1,0\n",
      "fast.osu");
  const auto& chart = onlyChart(result);
  // At 0.001 ms a beat, the point at 1000 would put a thousand lines into the single millisecond
  // before the next point. It gets none, and the lines resume with a bar at 1001.
  EXPECT_EQ(chart.barTimesMs, (std::vector<int64_t>{0, 1001}));
  EXPECT_EQ(chart.beatTimesMs, (std::vector<int64_t>{500, 1501}));
  EXPECT_EQ(result.music.leadInMs, 60000);
  EXPECT_EQ(chart.remarks, (std::vector<std::string>{"no-lines=fast-timing-points count=1",
                                                     "clamped=lead-in from=100000 to=60000"}));
}

TEST(OsuChartReader, AFarOffNoteDoesNotMakeEndlessLines) {
  const read_result_t result = OsuChartReader::read(maniaFile("36,192,1000,1,0\n36,192,86000000,1,0\n"), "far.osu");
  const auto& chart = onlyChart(result);
  EXPECT_EQ(chart.barTimesMs.size() + chart.beatTimesMs.size(), 100000u);
  EXPECT_EQ(chart.beatTimesMs.back(), 49999500);
  EXPECT_EQ(chart.remarks, std::vector<std::string>{"stopped=lines at=50000000 count=100000"});
}

TEST(OsuChartReader, ByteOrderMarkAndCrlfReadAsThePlainFile) {
  const std::string plain = readFixture("seven_keys.osu");
  std::string windows = "\xEF\xBB\xBF";
  for (char c : plain) windows += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // Both reads get the same file name, so only the bytes can make the printed charts differ.
  const read_result_t a = OsuChartReader::read(plain, "a.osu");
  const read_result_t b = OsuChartReader::read(windows, "a.osu");
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(library::DryRunPrinter::print(b.music.charts[0]), library::DryRunPrinter::print(a.music.charts[0]));
  EXPECT_EQ(b.music.charts[0].barTimesMs, a.music.charts[0].barTimesMs);
  EXPECT_EQ(b.music.title, a.music.title);  // no "\r" left on values
  EXPECT_EQ(b.music.audioFile, "harbor lights.mp3");
  EXPECT_EQ(b.music.jacketFile, "harbor, night.jpg");
}

TEST(OsuChartReader, DensityLevelFollowsNotesPerSecond) {
  // Evenly spaced taps for a minute: mean and peak are both the rate.
  auto evenly = [](double perSecond, bool longNotes = false) {
    std::vector<library::imported_note_t> notes;
    const double stepMs = 1000.0 / perSecond;
    // The running time stays a double and only the stored value is cut to whole milliseconds, so a
    // step such as 83.33 ms at 12 per second does not drift.
    for (double t = 0; t < 60000; t += stepMs) {
      library::imported_note_t note;
      note.timeMs = static_cast<int64_t>(t);
      // The release falls halfway to the next note: at 5 per second, a start every 200 ms and an
      // end 100 ms later, which makes 10 actions per second.
      if (longNotes) note.endMs = note.timeMs + static_cast<int64_t>(stepMs / 2);
      notes.push_back(note);
    }
    return notes;
  };
  EXPECT_EQ(OsuChartReader::densityLevel({}), library::LEVEL_MIN);
  EXPECT_EQ(OsuChartReader::densityLevel(evenly(0.5)), library::LEVEL_MIN);
  EXPECT_EQ(OsuChartReader::densityLevel(evenly(4)), 4);
  EXPECT_EQ(OsuChartReader::densityLevel(evenly(5, true)), 10);  // a release is an action too
  EXPECT_EQ(OsuChartReader::densityLevel(evenly(12)), 12);
  EXPECT_EQ(OsuChartReader::densityLevel(evenly(40)), library::LEVEL_MAX);
  // A quiet chart with one burst: 2 per second, and 20 notes in one second.
  auto burst = evenly(2);
  // Eighteen notes from 30000 to 30850, which with the even ones at 30000 and 30500 make 20 within
  // one second.
  for (int i = 0; i < 18; ++i) burst.push_back({30000 + i * 50, 1});
  // The burst was appended after the note at 59500; sorting puts the list back in time order
  // before it is measured.
  std::sort(burst.begin(), burst.end(), [](const auto& a, const auto& b) { return a.timeMs < b.timeMs; });
  // The 138 are 120 even notes and 18 added ones, over the 59.5 s from first to last. The result
  // is rounded, not cut; the mean alone is about 2.3, so the peak is what lifts the level.
  EXPECT_EQ(OsuChartReader::densityLevel(burst), 8);  // 0.7 * 138 / 59.5 + 0.3 * 20 = 7.6
}

}  // namespace
