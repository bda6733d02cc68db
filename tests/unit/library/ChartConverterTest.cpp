// ChartConverterTest.cpp: imported charts as the game's chart: tracks, pairing and
// same-time groups as the loader makes them, and an autoplay that judges every note perfect.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "OsuText.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Scene.h"
#include "input/TouchDispatcher.h"
#include "library/ChartConverter.h"
#include "library/OsuChartReader.h"
#include "scenes/game/AutoPlayer.h"
#include "scenes/game/BarePlayField.h"
#include "scenes/game/Judge.h"
#include "support/TestEngine.h"

using library::ChartConverter;
using library::imported_chart_t;

namespace {

int32_t timeOf(const sequence_t& event) { return SequenceData::valueOf(event, SEQ_VALUE_TIME); }
int32_t keyOf(const sequence_t* event) { return event ? SequenceData::valueOf(*event, SEQ_VALUE_KEY) : -1; }

// A long note in lane 3 from 500 ends at 1000, where lanes 2 and 5 are tapped:
//   time   500      1000             1500
//   lane 3 [=========]
//   lane 2          o
//   lane 5          o
//   lane 0                            o
imported_chart_t groupedChart() {
  imported_chart_t chart;
  chart.notes = {{500, 3, 1000}, {1000, 2}, {1000, 5}, {1500, 0}};
  chart.barTimesMs = {0, 2000};
  chart.beatTimesMs = {500, 1000, 1500};
  chart.tempos = {{0, 120.0}};
  return chart;
}

TEST(ChartConverter, TrackZeroHoldsTempoBarsAndBeatsInTimeOrder) {
  auto sequence = ChartConverter::convert(groupedChart());
  ASSERT_TRUE(sequence && sequence->isUsable());
  const auto& common = **sequence->getCommonEvenList();
  const std::vector<std::pair<SEQ_TYPE, int32_t>> expected = {
      {SEQ_TYPE_TEMPO, 0}, {SEQ_TYPE_BAR, 0},     {SEQ_TYPE_BEAT, 500},
      {SEQ_TYPE_BEAT, 1000}, {SEQ_TYPE_BEAT, 1500}, {SEQ_TYPE_BAR, 2000},
  };
  std::vector<std::pair<SEQ_TYPE, int32_t>> actual;
  for (const sequence_t& event : common) actual.emplace_back(event.type, timeOf(event));
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(SequenceData::valueOf(common.front(), SEQ_VALUE_TEMPO), 500000);  // microseconds per beat
  // The beat phase the background pulses with reads the converted lines.
  EXPECT_FLOAT_EQ(sequence->calcBeatRate(750), 0.0f);
  EXPECT_FLOAT_EQ(sequence->calcBarRate(1000), 0.0f);
}

TEST(ChartConverter, LongNotesArePairedAndSameTimeNotesLinked) {
  auto sequence = ChartConverter::convert(groupedChart());
  ASSERT_TRUE(sequence);
  EXPECT_EQ(sequence->getNoteNum(DIFFICULTY_NORMAL), 5);  // the long note counts twice
  auto& notes = **sequence->getEventList(DIFFICULTY_NORMAL);
  ASSERT_EQ(notes.size(), 5u);
  sequence_t& head = notes[0];
  ASSERT_TRUE(SequenceData::isLongNote(&head));
  sequence_t* off = head.pair;
  EXPECT_EQ(off->type, SEQ_TYPE_NOTE_OFF);
  EXPECT_EQ(timeOf(*off), 1000);
  EXPECT_EQ(off->pair, &head);
  EXPECT_EQ(SequenceData::valueOf(*off, SEQ_VALUE_ON), 500);
  // At 1000: lane 2, the end in lane 3, lane 5, linked left to right.
  EXPECT_EQ(off->sameLeft ? keyOf(off->sameLeft) : -1, 2);
  EXPECT_EQ(off->sameRight ? keyOf(off->sameRight) : -1, 5);
  EXPECT_EQ(off->sameLeft->sameLeft, nullptr);
  EXPECT_EQ(off->sameRight->sameRight, nullptr);
  EXPECT_EQ(notes.back().sameLeft, nullptr);  // the lone note at 1500
  EXPECT_EQ(notes.back().sameRight, nullptr);
}

TEST(ChartConverter, TwoChartsFillNormalAndHard) {
  imported_chart_t hard = groupedChart();
  hard.notes.push_back({1750, 6, 1900});
  auto both = ChartConverter::convert(groupedChart(), &hard);
  ASSERT_TRUE(both && both->isUsable());
  EXPECT_EQ(both->getNoteNum(DIFFICULTY_NORMAL), 5);
  EXPECT_EQ(both->getNoteNum(DIFFICULTY_HARD), 7);
  auto one = ChartConverter::convert(groupedChart());
  ASSERT_TRUE(one && one->isUsable());
  EXPECT_EQ(one->tracks.count(DIFFICULTY_HARD), 0u);  // a difficulty the play refuses
}

// The judge and the autoplayer on a chart read from a file, through the touch
// dispatcher as in a play, with the play's one-second shift applied.
class ConvertedPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setLogQuiet(true);
    _scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(_scene);
    engine::Director::getInstance()->mainLoop(0.0f);
  }
  void TearDown() override {
    testing_support::resetEngine();
    engine::setLogQuiet(false);
  }

  // Plays difficulty `difficulty` of the chart at 60 frames a second; the judge it used.
  Judge* autoplay(const std::shared_ptr<SequenceData>& chart, int difficulty, int64_t endMs) {
    BarePlayField field;
    EXPECT_TRUE(field.build(nullptr, nullptr, chart, difficulty));
    Judge::context_t context;
    context.noteNum = chart->getNoteNum(difficulty);
    context.currentTime = [this]() { return _now; };
    Judge* judge = Judge::create(context);
    _scene->addChild(judge);
    AutoPlayer player(chart, difficulty, 0);
    auto* dispatcher = engine::TouchDispatcher::getInstance();
    for (int frame = 0; _now <= endMs; ++frame) {
      _now = frame * 1000 / 60;
      player.step(_now, dispatcher);
      judge->judge(_now, &field, chart->getEventList(difficulty));
    }
    return judge;
  }

  engine::Scene* _scene = nullptr;
  int64_t _now = 0;
};

TEST_F(ConvertedPlayTest, AutoplayOfAReadChartIsAPerfectFullCombo) {
  // A note on the music's first millisecond, a chord of four, taps under a hold (and
  // one inside it in its own lane, which the reader drops: no finger could play both),
  // two holds ending together, a hold ending with a chord in other lanes, a lane's next
  // note soon after its hold.
  const std::string objects =
      "36,192,0,1,0\n"
      "36,192,1000,1,0\n109,192,1000,1,0\n329,192,1000,1,0\n475,192,1000,1,0\n"
      "182,192,1200,128,0,2400:0:0:0:0:\n"
      "36,192,1300,1,0\n182,192,1800,1,0\n256,192,1450,1,0\n402,192,1600,1,0\n475,192,1750,1,0\n"
      "109,192,2000,128,0,2400:0:0:0:0:\n"
      "182,192,2500,1,0\n109,192,2500,128,0,3000:0:0:0:0:\n"
      "36,192,3000,1,0\n256,192,3000,1,0\n";
  const auto normal = library::OsuChartReader::read(library_test::maniaFile(objects), "play.osu");
  const auto hard = library::OsuChartReader::read(library_test::readFixture("seven_keys.osu"), "hard.osu");
  ASSERT_TRUE(normal.ok && hard.ok);
  auto chart = ChartConverter::convert(normal.music.charts[0], &hard.music.charts[0]);
  ASSERT_TRUE(chart);
  chart->shiftTime(1000);

  for (int difficulty : {DIFFICULTY_NORMAL, DIFFICULTY_HARD}) {
    SCOPED_TRACE(difficulty);
    Judge* judge = autoplay(chart, difficulty, 5000);
    EXPECT_GT(judge->getNoteNum(), 0);
    EXPECT_EQ(judge->getPerfectCount(), judge->getNoteNum());
    EXPECT_EQ(judge->getMaxCombo(), judge->getNoteNum());
    EXPECT_TRUE(judge->isPerfectFullCombo());
    judge->removeFromParent();
    _now = 0;
  }
}

}  // namespace
