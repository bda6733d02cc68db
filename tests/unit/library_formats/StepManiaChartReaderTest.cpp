// StepManiaChartReaderTest.cpp: .sm and .ssc files of our own making to the imported model,
// every time checked against the working beside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/StepManiaChartReader.h"
#include "unit/library_formats/ReaderTestSupport.h"

namespace {

using library::read_result_t;
using library::StepManiaChartReader;
using reader_test::line;

read_result_t readText(const std::string& text) { return StepManiaChartReader::read(text, "inline.sm"); }

// A .sm with one kb7 chart at 60 BPM (1000 ms a beat) of the given measures.
std::string smWith(const std::string& bpms, const std::string& rows) {
  return "#OFFSET:0;\n#BPMS:" + bpms + ";\n#NOTES:kb7-single::Hard:5::\n" + rows + "\n;\n";
}

// timing.sm's Hard chart, by hand. #OFFSET -0.100: beat 0 at +100 ms.
//   beats 0-6 at 120 BPM, 500 ms a beat: beat 6 = 3100; then 200 BPM, 300 ms a beat.
//   stops on StepMania's 1/48-beat grid: "9.333" is 9 1/3 (250 ms), "10.667" 10 2/3 (500 ms).
//   beat 8 = 3700, 9 = 4000, 9 1/3 = 4100 (+250 stop), 10 = 4100 + 250 + 200 = 4550,
//   10 2/3 = 4750 (+500 stop), 11 = 4750 + 500 + 100 = 5350, 12 = 5650, 16 = 6850, 20 = 8050.
TEST(StepManiaChartReader, SmTimingMatchesTheTimesWorkedByHand) {
  const read_result_t result = StepManiaChartReader::read(reader_test::fixture("timing.sm"), "timing.sm");
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.skips, (std::vector<std::string>{"steps=dance-single difficulty=Easy"}));
  ASSERT_EQ(result.music.charts.size(), 2u);
  const auto& hard = result.music.charts[0];
  EXPECT_EQ(hard.difficultyName, "Hard");
  EXPECT_EQ(hard.level, 9);
  EXPECT_EQ(reader_test::notesOf(hard, false), (std::vector<std::string>{
      line(100, 0),         // m0, 4 rows: row 0, beat 0
      line(1100, 1),        //             row 2, beat 2
      line(2100, 2, 3100),  // m1, 8 rows: hold from row 0 (beat 4) to row 4 (beat 6)
      line(2600, 3),        //             lift on row 2, beat 5: a tap
      line(3100, 4),        //             row 4, beat 6, on the tempo change
      line(3400, 6),        //             row 6, beat 7 at 200 BPM (row 5's mine is not played)
      line(4000, 0),        // m2, 12 rows: row 3, beat 9
      line(4100, 1),        //              row 4, beat 9 1/3, on the stop: before it
      line(4750, 2, 5350),  //              roll from row 8 (on the second stop) to row 9; row 10 a fake
      line(5725, 4),        // m3, 16 rows: row 1, beat 12.25 = 5650 + 75
      line(6100, 5),        //              row 6, beat 13.5 = 5650 + 450
      line(7100, 6),        // m4, 24 rows: row 5, beat 16 5/6 = 6850 + 250
      line(8290, 0),        // m5, 5 rows:  row 1, beat 20.8 = 8050 + 240
      line(8770, 1),        //              row 3, beat 22.4 = 8050 + 720
  }));
  EXPECT_EQ(hard.barTimesMs, (std::vector<int64_t>{100, 2100, 3700, 5650, 6850, 8050}));
  EXPECT_EQ(hard.beatTimesMs, (std::vector<int64_t>{600, 1100, 1600, 2600, 3100, 3400, 4000, 4550, 5350,
                                                    5950, 6250, 6550, 7150, 7450, 7750, 8350, 8650, 8950}));
  EXPECT_EQ(reader_test::temposOf(hard), (std::vector<std::string>{"100 bpm=120.000000", "3100 bpm=200.000000"}));
  EXPECT_EQ(hard.remarks, (std::vector<std::string>{"skipped=mines count=1", "skipped=fakes count=1",
                                                    "changed=lifts count=1 to=tap", "changed=rolls count=1 to=hold"}));
  EXPECT_EQ(result.music.charts[1].difficultyName, "Challenge");
  EXPECT_EQ(result.music.charts[1].level, library::LEVEL_MAX);  // #METER 25
}

TEST(StepManiaChartReader, ReadsTheSongsMetadataThroughCommentsAndEscapes) {
  const read_result_t result = StepManiaChartReader::read(reader_test::fixture("timing.sm"), "timing.sm");
  ASSERT_TRUE(result.ok);
  const auto& music = result.music;
  EXPECT_EQ(music.title, "夜明けのステップ");
  EXPECT_EQ(music.titleReading, "Yoake no Step; Remix");  // "\;" is a ';' of the text
  EXPECT_EQ(music.artist, "テスト作者");
  EXPECT_EQ(music.artistReading, "Test Sakusha");
  EXPECT_EQ(music.audioFile, "My Song (full mix).ogg");  // not the commented-out #MUSIC
  EXPECT_EQ(music.jacketFile, "banner.png");             // no #JACKET: #BANNER before #BACKGROUND
  EXPECT_EQ(music.previewMs, 12500);
  EXPECT_EQ(music.previewLengthMs, 15000);
  EXPECT_EQ(music.leadInMs, 0);  // beat 0 is 100 ms into the music
  EXPECT_EQ(music.charts[0].format, "sm");
  EXPECT_EQ(music.charts[0].sourceFile, "timing.sm");
}

// timing.ssc. The song: #OFFSET 0, 60 BPM (1000 ms a beat), a 500 ms delay at beat 2 (before
// its notes), a warp over beats [4, 6). Beat 2 = 2500, 3 = 3500, 4 to 6 = 4500, 7 = 5500,
// 8 = 6500. The Hard chart has its own timing: #OFFSET 0.050 (beat 0 at -50 ms), 120 BPM
// (500 ms a beat), a 100 ms stop at beat 1, and none of the song's delay and warp:
// beat 1 = 450, 2 = 1050, 3 = 1550, 4 = 2050, 6 = 3050.
TEST(StepManiaChartReader, SscDelaysWarpsAndAChartsOwnTiming) {
  const read_result_t result = StepManiaChartReader::read(reader_test::fixture("timing.ssc"), "timing.ssc");
  ASSERT_TRUE(result.ok);
  ASSERT_EQ(result.music.charts.size(), 2u);
  const auto& medium = result.music.charts[0];
  EXPECT_EQ(medium.difficultyName, "Medium");
  EXPECT_EQ(reader_test::notesOf(medium, false), (std::vector<std::string>{
      line(0, 0),           // beat 0
      line(1000, 1),        // beat 1
      line(2500, 2),        // beat 2, after the delay
      line(3500, 3, 4500),  // hold from beat 3 to beat 5, inside the warp: its start's time
      line(4500, 6),        // beat 6, where the warp lands (beats 4 and 4.5 are not played)
      line(5500, 0),        // beat 7
      line(6500, 1),        // beat 8
  }));
  EXPECT_EQ(medium.barTimesMs, (std::vector<int64_t>{0, 6500}));  // beat 4's is in the warp
  EXPECT_EQ(medium.beatTimesMs, (std::vector<int64_t>{1000, 2500, 3500, 4500, 5500, 7500, 8500, 9500}));
  EXPECT_EQ(reader_test::temposOf(medium), (std::vector<std::string>{"0 bpm=60.000000"}));
  EXPECT_EQ(medium.remarks, (std::vector<std::string>{"skipped=warped-notes count=2"}));

  const auto& hard = result.music.charts[1];
  EXPECT_EQ(reader_test::notesOf(hard, false), (std::vector<std::string>{
      line(-50, 0), line(450, 1), line(1050, 2), line(2050, 3), line(3050, 4)}));
  EXPECT_EQ(hard.barTimesMs, (std::vector<int64_t>{-50, 2050}));
  EXPECT_EQ(hard.beatTimesMs, (std::vector<int64_t>{450, 1050, 1550, 2550, 3050, 3550}));
  EXPECT_EQ(reader_test::temposOf(hard), (std::vector<std::string>{"-50 bpm=120.000000"}));
  EXPECT_EQ(hard.remarks, (std::vector<std::string>{"used=chart-timing"}));
  EXPECT_EQ(result.music.jacketFile, "jacket.png");
  EXPECT_EQ(result.music.leadInMs, 50);  // Hard's beat 0 is 50 ms before the music
}

// #OFFSET 3 at 60 BPM: beat 0 is 3 s before the music's first sample.
TEST(StepManiaChartReader, WhatComesBeforeTheMusicGetsALeadIn) {
  const read_result_t result = readText(
      "#OFFSET:3;\n#BPMS:0=60;\n#NOTES:kb7-single::Hard:5::\n"
      "2000000\n3200000\n0000000\n0000000\n,\n0300000\n;\n");
  ASSERT_TRUE(result.ok);
  const auto& chart = result.music.charts[0];
  EXPECT_EQ(reader_test::notesOf(chart, false), (std::vector<std::string>{
      line(-3000, 0),        // a hold over beats 0-1 that ends before the music: a tap
      line(-2000, 1, 1000),  // beats 1-4: ends inside the music, a long note
  }));
  EXPECT_EQ(result.music.leadInMs, 3000);
  EXPECT_EQ(chart.remarks, (std::vector<std::string>{"changed=holds-before-music count=1 to=tap"}));
}

// #OFFSET 90 at 60 BPM: beat 0 at -90 s, past the minute of lead-in a chart may have. The
// note on beat 0 goes; the one on beat 40 (-50 s) stays, under the tempo moved up to -60 s.
TEST(StepManiaChartReader, NothingComesMoreThanAMinuteBeforeTheMusic) {
  std::string rows = "1000000\n0000000\n0000000\n0000000\n";
  for (int m = 1; m < 10; ++m) rows += ",\n0000000\n";
  rows += ",\n0100000\n";
  const read_result_t result = readText("#OFFSET:90;\n#BPMS:0=60;\n#NOTES:kb7-single::Hard:5::\n" + rows + ";\n");
  ASSERT_TRUE(result.ok);
  const auto& chart = result.music.charts[0];
  EXPECT_EQ(reader_test::notesOf(chart, false), (std::vector<std::string>{line(-50000, 1)}));
  EXPECT_EQ(reader_test::temposOf(chart), (std::vector<std::string>{"-60000 bpm=60.000000"}));
  EXPECT_EQ(chart.barTimesMs.front(), -58000);  // beat 32
  EXPECT_EQ(result.music.leadInMs, 60000);
  EXPECT_EQ(chart.remarks, (std::vector<std::string>{"dropped=too-early-notes count=1"}));
}

TEST(StepManiaChartReader, ChartsThatCannotPlayAreSkippedAndNamed) {
  const struct {
    std::string text;
    std::vector<std::string> skips;
  } cases[] = {
      {"#BPMS:0=120;\n#NOTES:dance-single::Hard:9::\n1000\n;\n#NOTES:pump-single::Crazy:12::\n10000\n;\n",
       {"steps=dance-single difficulty=Hard", "steps=pump-single difficulty=Crazy"}},
      {"#NOTES:kb7-single::Hard:9::\n1000000\n;\n", {"steps=kb7-single difficulty=Hard no tempo"}},
      {"#BPMS:0=-120;\n#NOTES:kb7-single::Hard:9::\n1000000\n;\n", {"steps=kb7-single difficulty=Hard no tempo"}},
      {smWith("0=120", "0000000\n00M0000\n0000F00\n0000000"), {"steps=kb7-single difficulty=Hard no playable notes"}},
      {"#TITLE:nothing here;\n", {"no charts"}},
  };
  for (const auto& c : cases) {
    const read_result_t result = readText(c.text);
    EXPECT_FALSE(result.ok) << c.text;
    EXPECT_EQ(result.skips, c.skips) << c.text;
  }
}

// 60 BPM, 1000 ms a beat, 4 rows a measure.
TEST(StepManiaChartReader, MalformedPartsAreSkippedAndTheRestKeepsItsPlace) {
  const read_result_t result = readText(
      "#TITLE:Abc\n"                      // no ';': ends where the next tag starts
      "#OFFSET:0;\n#BPMS:0=60,2=-30,x=1;\n"  // two entries that cannot be a tempo
      "#NOTES:kb7-single::Hard:5::\n"
      "0003000\n"                         // beat 0: an end with no hold
      "10000\n"                           // beat 1: five columns, skipped
      "0100000\n"                         // beat 2: still beat 2
      "0020000\n"                         // beat 3: a hold that never ends: a tap
      ";\n");
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.music.title, "Abc");
  const auto& chart = result.music.charts[0];
  EXPECT_EQ(reader_test::notesOf(chart, false), (std::vector<std::string>{line(2000, 1), line(3000, 2)}));
  EXPECT_EQ(chart.remarks, (std::vector<std::string>{"skipped=timing-entries count=2", "skipped=malformed-rows count=3",
                                                     "closed=unterminated-tags count=1"}));
}

}  // namespace
