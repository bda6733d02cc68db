// JudgeTest.cpp: the judge fed through the touch dispatcher at given play times.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "PlayCoreSupport.h"
#include "base/Scene.h"
#include "scenes/game/BarePlayField.h"
#include "scenes/game/ConditionRate.h"
#include "scenes/game/Judge.h"
#include "scenes/game/PlayData.h"
#include "scenes/game/SequenceData.h"

using engine::TouchPhase;
using playcore_test::ChartText;

namespace {

class JudgeTest : public playcore_test::PlayCoreTest {
 protected:
  void load(const ChartText& chart, int difficulty = 1) {
    _chart = SequenceData::create(chart.str().c_str());
    ASSERT_TRUE(_chart->isUsable());
    _field = std::make_unique<BarePlayField>();
    ASSERT_TRUE(_field->build(nullptr, nullptr, _chart, difficulty));
    _list = _chart->getEventList(difficulty);
    Judge::context_t context;
    context.noteNum = _chart->getNoteNum(difficulty);
    context.currentTime = [this]() { return _now; };
    context.isPlaying = [this]() { return _playing; };
    context.playTimeAt = _playTimeAt;
    context.conditionRate = &_gauge;
    _gauge.init(context.noteNum);
    _judge = Judge::create(context);
    _scene->addChild(_judge);
  }
  // Touches arrive at play time `at`, then the frame's judge runs at the same time.
  void at(int64_t time, TouchPhase phase, const std::vector<engine::Touch>& touches) {
    _now = time;
    touch(phase, touches);
    step(time);
  }
  void step(int64_t time) {
    _now = time;
    _judge->judge(time, _field.get(), _list);
  }
  void restart() {
    TearDown();
    SetUp();
  }
  sequence_t& event(size_t index) { return (**_list)[index]; }

  std::shared_ptr<SequenceData> _chart;
  std::unique_ptr<BarePlayField> _field;
  std::shared_ptr<SequenceData::EventList>* _list = nullptr;
  ConditionRate _gauge;
  Judge* _judge = nullptr;
  int64_t _now = 0;
  bool _playing = true;
  std::function<int64_t(int64_t)> _playTimeAt;  // null: touches take the clock when delivered
};

TEST_F(JudgeTest, TapsAreJudgedByHowEarlyTheyCome) {
  const struct {
    int early;
    JUDGE expected;
  } cases[] = {{41, JUDGE_PERFECT}, {42, JUDGE_GREAT}, {127, JUDGE_GOOD}, {150, JUDGE_MISS}, {-60, JUDGE_GREAT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.early);
    restart();
    load(ChartText().note(1, 1000, 3));
    at(1000 - c.early, TouchPhase::Began, {onLane(1, 3)});
    EXPECT_EQ(event(0).judge, c.expected);
    EXPECT_EQ(event(0).touchId, 1);
  }
}

TEST_F(JudgeTest, ATapFarAheadLeavesTheNoteForTheNextTap) {
  load(ChartText().note(1, 1000, 3));
  at(800, TouchPhase::Began, {onLane(1, 3)});  // 200 ms early: no verdict
  EXPECT_EQ(event(0).judge, JUDGE_NONE);
  at(810, TouchPhase::Ended, {onLane(1, 3)});
  at(1000, TouchPhase::Began, {onLane(2, 3)});
  EXPECT_EQ(event(0).judge, JUDGE_PERFECT);
  EXPECT_EQ(_judge->getCombo(), 1);
}

TEST_F(JudgeTest, LongNoteReleasesUseTheLightWindows) {
  // head 1000 ======== end 2000 (lane 3)
  const struct {
    int64_t release;  // 0: held on
    JUDGE end;
  } cases[] = {{1900, JUDGE_GREAT}, {1830, JUDGE_MISS}, {2000, JUDGE_PERFECT}, {0, JUDGE_MISS}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.release);
    restart();
    load(ChartText().note(1, 1000, 3).noteOff(1, 2000, 3, 1000));
    at(1000, TouchPhase::Began, {onLane(1, 3)});
    ASSERT_EQ(event(0).judge, JUDGE_PERFECT);
    if (c.release > 0) {
      at(c.release, TouchPhase::Ended, {onLane(1, 3)});
    } else {
      step(2159);
      EXPECT_EQ(event(1).judge, JUDGE_NONE);  // still inside the last window
      step(2160);
    }
    EXPECT_EQ(event(1).judge, c.end);
    EXPECT_EQ(_judge->getPerfectCount() + _judge->getGreatCount() + _judge->getMissCount(), 2);
  }
}

TEST_F(JudgeTest, ALooseEndIsPerfectWhileTheFingerStaysAndMissedWhenLiftedEarly) {
  load(ChartText().note(1, 1000, 3, SequenceData::LOOSE_NOTE_OFF_FLAG).noteOff(1, 2000, 3, 1000));
  at(1000, TouchPhase::Began, {onLane(1, 3)});
  step(1870);
  EXPECT_EQ(event(1).judge, JUDGE_NONE);  // 130 ms away: not yet
  step(1890);
  EXPECT_EQ(event(1).judge, JUDGE_PERFECT);

  restart();
  load(ChartText().note(1, 1000, 3, SequenceData::LOOSE_NOTE_OFF_FLAG).noteOff(1, 2000, 3, 1000));
  at(1000, TouchPhase::Began, {onLane(1, 3)});
  at(1800, TouchPhase::Ended, {onLane(1, 3)});
  EXPECT_EQ(event(1).judge, JUDGE_MISS);
}

TEST_F(JudgeTest, ALooseNoteTakesAnyRestingFingerWithinReach) {
  load(ChartText().note(1, 1000, 0, SequenceData::LOOSE_NOTE_FLAG).note(1, 1000, 6, SequenceData::LOOSE_NOTE_FLAG));
  // A finger pressed long before at x = 40 (within 153.6 of lane 0's centre) and
  // never tapped on anything: lane 6 has nobody.
  engine::Touch resting{1, 40.0f, 100.0f};
  at(0, TouchPhase::Began, {resting});
  step(870);
  EXPECT_EQ(event(0).judge, JUDGE_NONE);
  step(890);
  EXPECT_EQ(event(0).judge, JUDGE_PERFECT);
  EXPECT_EQ(event(0).flags & 2, 0);  // its sound waits for its time
  step(1000);
  EXPECT_EQ(event(0).flags & 2, 2);
  step(1161);
  EXPECT_EQ(event(1).judge, JUDGE_MISS);
}

TEST_F(JudgeTest, AMissedHeadMissesItsEndAndBreaksTheComboOnce) {
  load(ChartText().note(1, 500, 1).note(1, 1000, 3).noteOff(1, 2000, 3, 1000));
  at(500, TouchPhase::Began, {onLane(1, 1)});
  ASSERT_EQ(_judge->getCombo(), 1);
  step(1161);
  EXPECT_EQ(event(1).judge, JUDGE_MISS);
  EXPECT_EQ(event(2).judge, JUDGE_MISS);
  EXPECT_EQ(_judge->getMissCount(), 2);
  EXPECT_EQ(_judge->getCombo(), 0);
  EXPECT_EQ(_judge->getMaxCombo(), 1);
}

TEST_F(JudgeTest, SameTimeNotesGoToTheNearerLaneFirst) {
  load(ChartText().note(1, 1000, 2).note(1, 1000, 3));
  engine::Touch nearThree{1, Judge::laneX(3) - 10.0f, 100.0f};
  at(1000, TouchPhase::Began, {nearThree});
  EXPECT_EQ(event(1).judge, JUDGE_PERFECT);
  EXPECT_EQ(event(0).judge, JUDGE_NONE);
  at(1010, TouchPhase::Began, {nearThree});
  EXPECT_EQ(event(0).judge, JUDGE_PERFECT);
}

TEST_F(JudgeTest, AFingerSlidingIntoTheLaneCatchesAHold) {
  load(ChartText().note(1, 1000, 3).noteOff(1, 2000, 3, 1000));
  at(1000, TouchPhase::Began, {onLane(1, 3)});
  at(1100, TouchPhase::Began, {onLane(2, 6)});
  at(1200, TouchPhase::Moved, {onLane(2, 3)});
  at(1300, TouchPhase::Cancelled, {onLane(1, 3)});  // the first finger is taken by the system
  at(1990, TouchPhase::Ended, {onLane(2, 3)});
  EXPECT_EQ(event(1).judge, JUDGE_PERFECT);
  EXPECT_EQ(event(1).touchId, 2);
}

TEST_F(JudgeTest, ACancelledHoldIsMissedAtTheEnd) {
  load(ChartText().note(1, 1000, 3).noteOff(1, 2000, 3, 1000));
  at(1000, TouchPhase::Began, {onLane(1, 3)});
  at(1500, TouchPhase::Cancelled, {onLane(1, 3)});
  at(1990, TouchPhase::Ended, {onLane(1, 3)});  // nothing to end any more
  EXPECT_EQ(event(1).judge, JUDGE_NONE);
  step(2161);
  EXPECT_EQ(event(1).judge, JUDGE_MISS);
}

TEST_F(JudgeTest, TouchesCountOnlyWhilePlayingAndPauseForgetsThem) {
  load(ChartText().note(1, 1000, 3).noteOff(1, 2000, 3, 1000));
  _playing = false;
  at(1000, TouchPhase::Began, {onLane(1, 3)});
  EXPECT_EQ(event(0).judge, JUDGE_NONE);
  EXPECT_TRUE(_judge->getActiveTouches().empty());
  _playing = true;
  at(1010, TouchPhase::Began, {onLane(2, 3)});
  ASSERT_EQ(event(0).judge, JUDGE_PERFECT);
  _judge->onPause();
  EXPECT_TRUE(_judge->getActiveTouches().empty());
  at(2000, TouchPhase::Ended, {onLane(2, 3)});  // the hold did not survive the pause
  EXPECT_EQ(event(1).judge, JUDGE_NONE);
}

// A press taken at 1000 reaches the judge at 1060, a release taken at 1400 at 1440:
//   lane 3:  head 1000 ========= end 1500
// with the stamps' play times the head is perfect and the end great (100 ms early); a
// touch without a stamp, or a judge without the mapping, takes the clock at delivery.
TEST_F(JudgeTest, TouchesTakeTheirStampsPlayTimeWhenTheJudgeHasIt) {
  const struct {
    bool mapping;
    int64_t stampNs;
    JUDGE head, end;
  } cases[] = {{true, 7'000'000, JUDGE_PERFECT, JUDGE_GREAT},
               {true, 0, JUDGE_GREAT, JUDGE_PERFECT},
               {false, 7'000'000, JUDGE_GREAT, JUDGE_PERFECT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mapping << " " << c.stampNs);
    restart();
    // Stamps in ns: 7 ms on the monotonic clock is play time 1000.
    _playTimeAt = nullptr;
    if (c.mapping) _playTimeAt = [](int64_t stampNs) { return 1000 + (stampNs - 7'000'000) / 1'000'000; };
    load(ChartText().note(1, 1000, 3).noteOff(1, 1500, 3, 1000));
    engine::Touch press = onLane(1, 3), release = onLane(1, 3);
    press.stampNs = c.stampNs;
    release.stampNs = c.stampNs ? c.stampNs + 400'000'000 : 0;
    at(1060, TouchPhase::Began, {press});
    EXPECT_EQ(event(0).judge, c.head);
    at(1440, TouchPhase::Ended, {release});
    EXPECT_EQ(event(1).judge, c.end);
  }
}

TEST_F(JudgeTest, FullCombosNeedNotesAndNoMiss) {
  load(ChartText().note(1, 1000, 3).note(1, 1500, 4));
  at(1000, TouchPhase::Began, {onLane(1, 3)});
  at(1540, TouchPhase::Began, {onLane(2, 4)});  // 40 ms late: perfect
  EXPECT_TRUE(_judge->isFullCombo());
  EXPECT_TRUE(_judge->isPerfectFullCombo());
  EXPECT_FLOAT_EQ(_gauge.getPoint(), 1024.0f);

  restart();
  load(ChartText().note(2, 1000, 3));  // nothing in the played track
  EXPECT_EQ(_judge->getNoteNum(), 0);
  EXPECT_FALSE(_judge->isFullCombo());
  EXPECT_FALSE(_judge->isPerfectFullCombo());
}

// Each tap that judges a note leaves its verdict and how far off it was; a release,
// a chain note and a note passing unplayed leave nothing.
//   1000 tap (lane 1)   1500 tap (lane 2)   2000 head ==== 2600 end (lane 3)   3000 chain (lane 4)   4000 passes (lane 5)
TEST_F(JudgeTest, TapsLeaveTheirVerdictAndSignedErrorForTheResult) {
  load(ChartText()
           .note(1, 1000, 1)
           .note(1, 1500, 2)
           .note(1, 2000, 3)
           .noteOff(1, 2600, 3, 2000)
           .note(1, 3000, 4, SequenceData::LOOSE_NOTE_FLAG)
           .note(1, 4000, 5));
  at(970, TouchPhase::Began, {onLane(1, 1)});   // 30 early
  at(1560, TouchPhase::Began, {onLane(2, 2)});  // 60 late
  at(2100, TouchPhase::Began, {onLane(3, 3)});  // 100 late
  at(2500, TouchPhase::Ended, {onLane(3, 3)});  // a release: not a tap
  at(2990, TouchPhase::Began, {onLane(4, 4)});  // rests on the chain note
  step(3000);
  step(4200);  // the last note has passed
  ASSERT_EQ(event(4).judge, JUDGE_PERFECT);
  ASSERT_EQ(event(5).judge, JUDGE_MISS);
  const std::vector<hit_record_t>& hits = _judge->getHits();
  ASSERT_EQ(hits.size(), 3u);
  const struct {
    JUDGE judge;
    int32_t error;
  } expected[] = {{JUDGE_PERFECT, -30}, {JUDGE_GREAT, 60}, {JUDGE_GOOD, 100}};
  for (size_t i = 0; i < hits.size(); ++i) {
    EXPECT_EQ(hits[i].judge, expected[i].judge) << i;
    EXPECT_EQ(hits[i].errorMs, expected[i].error) << i;
  }
  _judge->aggregate(RESULT_CLEARED);
  EXPECT_EQ(PlayData::getInstance()->getHits().size(), 3u);
  EXPECT_EQ(PlayData::getInstance()->getHits()[1].errorMs, 60);
}

}  // namespace
