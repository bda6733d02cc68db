// BmsChartReaderTest.cpp: BMS files of our own making to the imported model, every time
// checked against the working beside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/BmsChartReader.h"
#include "unit/library_formats/ReaderTestSupport.h"

namespace {

using library::BmsChartReader;
using library::read_result_t;
using reader_test::line;

read_result_t readText(const std::string& text) { return BmsChartReader::read(text, "inline.bms"); }

// timing.bme, by hand. Measure 0 is at 0 ms.
//   m0 (4 beats): 120 BPM = 500 ms a beat; channel 03 F0 = 240 BPM at beat 2 (1000 ms), then
//      250 ms a beat: beat 3 = 1250, m1 starts at beat 4 = 1500.
//   m1 (#02 0.75: 3 beats at 240): beat 5 = 1750 holds a stop of 96/192 whole note = 2 beats
//      at 240 = 500 ms, after the notes on it; beat 6 = 1750 + 500 + 250 = 2500, m2 at
//      beat 7 = 2750.
//   m2: #BPM01 = 150 at beat 9 = 2750 + 2 * 250 = 3250, then 400 ms a beat: beat 9.5 = 3450,
//      beat 10 = 3650, m3 at beat 11 = 4050.
//   m3: beat 12 = 4450, beat 13 = 4850, beat 14 = 5250.
TEST(BmsChartReader, TimingWalkMatchesTheTimesWorkedByHand) {
  const read_result_t result = BmsChartReader::read(reader_test::fixture("timing.bme"), "timing.bme");
  ASSERT_TRUE(result.ok);
  ASSERT_EQ(result.music.charts.size(), 1u);
  const auto& chart = result.music.charts[0];

  EXPECT_EQ(reader_test::notesOf(chart, true), (std::vector<std::string>{
      line(0, 0, -1, 1),        // #00011 01020102: beat 0
      line(500, 0, -1, 2),      //                  beat 1
      line(1000, 0, -1, 1),     //                  beat 2, on the tempo change
      line(1250, 0, -1, 2),     //                  beat 3 at 240
      line(1500, 1, -1, 2),     // #00112 020202: beat 4
      line(1750, 1, -1, 2),     //                beat 5, on the stop: before it
      line(2500, 1, -1, 2),     //                beat 6, after it
      line(2750, 2, 3250, 10),  // #00213 0A00ZZ00: #LNOBJ ZZ ends the 0A at beat 9
      line(3000, 6, 3650, 10),  // #00259 000A000A: beat 8 to beat 10
      line(3450, 3, -1, 1),     // #00214 slot 5 of 8: beat 9.5
      line(4050, 4, -1, -1),    // #00315 03: no #WAV03
      line(4850, 5, -1, 1),     // #00318 0001: beat 13
  }));
  // Channel 01 (two lines of measure 0 stack), then the scratch's sounds: 16 at beats 11
  // and 13, the 56 long note from beat 11.
  EXPECT_EQ(reader_test::cuesOf(chart), (std::vector<std::string>{
      "0 sound=1", "1000 sound=2", "4050 sound=1", "4050 sound=2", "4850 sound=1"}));
  EXPECT_EQ(chart.barTimesMs, (std::vector<int64_t>{0, 1500, 2750, 4050}));
  // Quarters inside each measure; m1 has two (beat 5 before its stop), the others three.
  EXPECT_EQ(chart.beatTimesMs, (std::vector<int64_t>{500, 1000, 1250, 1750, 2500, 3000, 3250, 3650,
                                                     4450, 4850, 5250}));
  EXPECT_EQ(reader_test::temposOf(chart), (std::vector<std::string>{
      "0 bpm=120.000000", "1000 bpm=240.000000", "3250 bpm=150.000000"}));
  EXPECT_EQ(chart.remarks, (std::vector<std::string>{"dropped=scratch-notes count=3 sounds=background"}));
}

TEST(BmsChartReader, ReadsTheMetadataAndKeepsSoundNamesAtTheirBase36Index) {
  const read_result_t result = BmsChartReader::read(reader_test::fixture("timing.bme"), "songs/walk/timing.bme");
  ASSERT_TRUE(result.ok);
  const auto& music = result.music;
  EXPECT_EQ(music.title, "Timing Walk");
  EXPECT_EQ(music.artist, "Korumeli Test");
  EXPECT_EQ(music.jacketFile, "stage.png");  // #STAGEFILE before #BANNER
  EXPECT_EQ(music.audioFile, "");            // keysounds only
  EXPECT_EQ(music.previewMs, -1);
  ASSERT_EQ(music.sounds.size(), 11u);       // up to #WAV0A; #LNOBJ ZZ has no sound
  EXPECT_EQ(music.sounds[1], "kick.wav");
  EXPECT_EQ(music.sounds[2], "snare.wav");
  EXPECT_EQ(music.sounds[10], "long.ogg");
  EXPECT_EQ(music.sounds[3], "");
  const auto& chart = music.charts[0];
  EXPECT_EQ(chart.format, "bms");
  EXPECT_EQ(chart.sourceFile, "songs/walk/timing.bme");
  EXPECT_EQ(chart.difficultyName, "[HYPER]");
  EXPECT_EQ(chart.level, 7);
}

// random_sjis.bms (Shift_JIS bytes) at 60 BPM: 1000 ms a beat, measure 1 at 4000 ms.
// #RANDOM 3 is read as 1: #IF 1 is taken; inside it #RANDOM 2 (also 1) takes #ELSE over
// #IF 2; #ELSEIF 2 (with its "#BPM 240") and #ELSE are not. #SETRANDOM 2 then takes #IF 2.
TEST(BmsChartReader, RandomBlocksAlwaysTakeBranchOneAndShiftJisBecomesUtf8) {
  const read_result_t result = BmsChartReader::read(reader_test::fixture("random_sjis.bms"), "random_sjis.bms");
  ASSERT_TRUE(result.ok);
  const auto& chart = result.music.charts[0];
  EXPECT_EQ(reader_test::notesOf(chart, false), (std::vector<std::string>{
      line(0, 0),     // 11 outside every block
      line(0, 1),     // 12 in #IF 1
      line(0, 3),     // 14 in the nested #ELSE
      line(2000, 4),  // 15 back in #IF 1 after the nested block: beat 2
      line(4000, 0),  // 111 in #IF 2 under #SETRANDOM 2
      line(4000, 2),  // 113 after it, in no #IF
  }));
  EXPECT_EQ(result.music.title, "夜のソナタ");  // ソ is 0x83 0x5C in Shift_JIS: its second byte is '\'
  EXPECT_EQ(result.music.artist, "作者");
  EXPECT_EQ(chart.difficultyName, "random_sjis");  // no #SUBTITLE: the file's stem
  EXPECT_EQ(chart.remarks, (std::vector<std::string>{"converted=shift_jis to=utf-8"}));
}

TEST(BmsChartReader, Utf8StaysAsWrittenWithoutItsByteOrderMark) {
  const read_result_t result = readText("\xEF\xBB\xBF#TITLE 夜のソナタ\n#BPM 120\n#00111:01\n");
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.music.title, "夜のソナタ");
  EXPECT_TRUE(result.music.charts[0].remarks.empty());
}

// 120 BPM: measure 1 at 2000 ms. There channel 03 sets 3C = 60 BPM and a stop of 48/192
// of a whole note waits one beat at the new tempo, 1000 ms (500 at the old one).
TEST(BmsChartReader, AStopOnATempoChangeWaitsAtTheNewTempo) {
  const read_result_t result = readText(
      "#BPM 120\n#STOP01 48\n#00103:3C\n#00109:01\n#00111:0101\n");
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(reader_test::notesOf(result.music.charts[0], false),
            (std::vector<std::string>{line(2000, 0), line(5000, 0)}));  // 2000 + 1000 + 2 beats at 60
}

// No #BPM: 130, 60000 / 130 = 461.538 ms a beat. A 51 long note from beat 0 to beat 2
// (923.08) swallows the 11 tap at beat 1; the one at beat 3 (1384.6) stays.
TEST(BmsChartReader, DefaultTempoOverlapsAndTheSecondPlayerAreNamed) {
  const read_result_t result = readText("#00051:0100000001000000\n#00011:00010001\n#00021:01\n");
  ASSERT_TRUE(result.ok);
  const auto& chart = result.music.charts[0];
  EXPECT_EQ(reader_test::notesOf(chart, false), (std::vector<std::string>{line(0, 0, 923), line(1385, 0)}));
  EXPECT_EQ(chart.remarks, (std::vector<std::string>{"missing=bpm tempo=130", "dropped=player2-notes count=1",
                                                     "dropped=overlapping-notes count=1"}));
}

TEST(BmsChartReader, MalformedLinesAreSkippedAndCounted) {
  const read_result_t result = readText(
      "#BPM 120\n"
      "#BPM fast\n"          // not a number: the #BPM before stays
      "#00111:010\n"         // odd length
      "#00112:01!!\n"        // not base 36
      "#00102:-1\n"          // not a length
      "#00108:07\n"          // no #BPM07
      "#00109:07\n"          // no #STOP07
      "#LNOBJ ZZ\n#00113:ZZ\n"  // ends no note
      "#ENDIF\n"             // no #IF open
      "#00114:0101\n");      // still read: beats 4 and 6
  ASSERT_TRUE(result.ok);
  const auto& chart = result.music.charts[0];
  EXPECT_EQ(reader_test::notesOf(chart, false), (std::vector<std::string>{line(2000, 3), line(3000, 3)}));
  EXPECT_EQ(chart.remarks, (std::vector<std::string>{"skipped=malformed-lines count=8"}));
}

TEST(BmsChartReader, PlayLevelIsClampedToTheGamesRange) {
  const struct {
    const char* playLevel;
    int level;
  } cases[] = {{"12", 12}, {"25", library::LEVEL_MAX}, {"0", library::LEVEL_MIN},
               {"-3", library::LEVEL_MIN}, {"?", library::LEVEL_MIN}, {"", library::LEVEL_MIN}};
  for (const auto& c : cases) {
    const read_result_t result = readText(std::string("#PLAYLEVEL ") + c.playLevel + "\n#00111:01\n");
    ASSERT_TRUE(result.ok) << c.playLevel;
    EXPECT_EQ(result.music.charts[0].level, c.level) << c.playLevel;
  }
}

TEST(BmsChartReader, FilesWithNoPlayableNoteAreSkipped) {
  const char* const files[] = {
      "",                                             // empty
      "#TITLE x\n#WAV01 a.wav\n#00101:01\n",          // background only
      "#00116:01\n#00156:0101\n",                     // scratch only
      "#00117:01\n#00131:01\n#001D1:01\n",            // free zone, invisible, mine
      "#RANDOM 2\n#IF 2\n#00111:01\n#ENDIF\n",        // only in the branch not taken
  };
  for (const char* text : files) {
    const read_result_t result = readText(text);
    EXPECT_FALSE(result.ok) << text;
    EXPECT_EQ(result.skips, (std::vector<std::string>{"no playable notes"})) << text;
  }
}

}  // namespace
