// NearestNoteTest.cpp: which note a touch is aimed at: time distance, lanes the touch may hit, ties, skips and the road tilt.
#include "PlayfieldTest.h"
#include "scenes/game/SequenceObjectManager.h"

using namespace playfield_test;

namespace {

// With the road tilt of setting 0, lanes 2, 3 and 4 are centred at about 382.8,
// 480 and 577.2 and a touch hits lanes within 153.6 of it.
constexpr float kLane3 = 470.0f;         // own lane 3; lanes 2, 3 and 4 accept it
constexpr float kLane4Near3 = 530.0f;    // own lane 4; lanes 2, 3 and 4 accept it
constexpr float kLane0 = 110.0f;         // own lane 0; lanes 0 and 1 accept it

class NearestNote : public PlayfieldTest {
 protected:
  sequence_t* nearest(const std::shared_ptr<SequenceData>& chart, int64_t now, float x, bool skipLoose = true,
                      bool skipJudged = true, int type = SEQ_TYPE_NOTE) {
    play.list = chart->getEventList(1);
    if (!manager) manager = SequenceObjectManager::create(&play);
    return manager->getNearnestSequence(now, type, engine::Vec2(x, 100), skipLoose, skipJudged);
  }
  // Index of the chosen event in the played list, -1 for none.
  int chosen(const std::shared_ptr<SequenceData>& chart, sequence_t* event) {
    if (!event) return -1;
    auto& list = **chart->getEventList(1);
    for (size_t i = 0; i < list.size(); ++i) {
      if (&list[i] == event) return static_cast<int>(i);
    }
    return -2;
  }
  SequenceObjectManager* manager = nullptr;
};

TEST_F(NearestNote, AcceptedLanesTimeDistanceAndTies) {
  struct Case {
    const char* what;
    std::vector<std::string> notes;
    int64_t now;
    float x;
    int expected;
  } cases[] = {
      {"nearest in time wins", {note(1000, 3), note(1100, 3), note(1300, 3)}, 1120, kLane3, 1},
      {"a neighbouring lane the touch may hit", {note(1000, 2)}, 1000, kLane3, 0},
      {"lanes out of reach are never chosen", {note(1000, 6), note(4000, 3)}, 1000, kLane3, 1},
      {"key taken modulo 7", {note(1000, 10)}, 1000, kLane3, 0},
      {"equal distance: the touched lane wins, later in list", {note(1000, 2), note(1000, 3)}, 1000, kLane3, 1},
      {"equal distance: the touched lane wins, earlier in list", {note(1000, 3), note(1000, 2)}, 1000, kLane3, 0},
      {"equal distance, neither in the touched lane: first in list",
       {note(1000, 2), note(1000, 3)}, 1000, kLane4Near3, 0},
      {"equal distance before and after", {note(900, 2), note(1100, 3)}, 1000, kLane3, 1},
      {"10001 ms away is never returned", {note(11001, 3)}, 1000, kLane3, -1},
      {"10000 ms away only in the touched lane", {note(11000, 3)}, 1000, kLane3, 0},
      {"10000 ms away in another lane", {note(11000, 2)}, 1000, kLane3, -1},
      {"no timing window here", {note(9000, 0)}, 1000, kLane0, 0},
      {"note_offs are not notes", {note(1000, 0), noteOff(1010, 0, 1000)}, 1010, kLane0, 0},
      {"note_off without a head", {noteOff(1000, 0, 500)}, 1000, kLane0, -1},
  };
  for (const Case& c : cases) {
    auto chart = makeChart({}, c.notes);
    EXPECT_EQ(chosen(chart, nearest(chart, c.now, c.x)), c.expected) << c.what;
  }
}

TEST_F(NearestNote, SkipsJudgedAndLooseNotesWhenAsked) {
  // A long note held since 1000 (its head judged), a chain note and a tap in lane 3.
  auto chart = makeChart({}, {note(1000, 3), note(1050, 3, SequenceData::LOOSE_NOTE_FLAG),
                              noteOff(2000, 3, 1000), note(1400, 3)});
  eventAt(chart, 1, 0).judge = JUDGE_PERFECT;
  EXPECT_EQ(chosen(chart, nearest(chart, 1040, kLane3, true, true)), 3) << "held head and chain skipped";
  EXPECT_EQ(chosen(chart, nearest(chart, 1040, kLane3, false, true)), 1) << "chain allowed";
  EXPECT_EQ(chosen(chart, nearest(chart, 1040, kLane3, true, false)), 0) << "judged head allowed";
  EXPECT_EQ(chosen(chart, nearest(chart, 1900, kLane3, true, true, SEQ_TYPE_NOTE_OFF)), 2);
  eventAt(chart, 1, 2).judge = JUDGE_GREAT;
  EXPECT_EQ(nearest(chart, 1900, kLane3, true, true, SEQ_TYPE_NOTE_OFF), nullptr);
}

TEST_F(NearestNote, SameTimeGroupIsTakenOneNoteAtATime) {
  auto chart = makeChart({}, {note(1000, 2), note(1000, 3)});
  sequence_t* first = nearest(chart, 1000, kLane3);
  ASSERT_EQ(chosen(chart, first), 1);
  first->judge = JUDGE_PERFECT;
  EXPECT_EQ(chosen(chart, nearest(chart, 1005, kLane3)), 0);
}

TEST_F(NearestNote, StoredRoadTiltOutsideItsRangeReadsTheNearestEnd) {
  // A touch at the road's right edge reaches lane 6 only on the flattest tilt (setting 10).
  auto chart = makeChart({}, {note(1000, 6)});
  struct Case {
    int stored;
    bool reached;
  } cases[] = {{10, true}, {50, true}, {INT32_MAX, true}, {0, false}, {-1, false}, {INT32_MIN, false}};
  for (const Case& c : cases) {
    Judge::_degreeRate = Judge::degreeRateOf(c.stored);
    EXPECT_EQ(nearest(chart, 1000, 960.0f) != nullptr, c.reached) << c.stored;
  }
}

TEST_F(NearestNote, NoPlayedListGivesNothing) {
  SequenceObjectManager* alone = SequenceObjectManager::create(nullptr);
  EXPECT_EQ(alone->getNearnestSequence(0, SEQ_TYPE_NOTE, engine::Vec2(480, 0), true, true), nullptr);
  std::shared_ptr<SequenceData::EventList> empty;
  play.list = &empty;
  SequenceObjectManager* early = SequenceObjectManager::create(&play);
  EXPECT_EQ(early->getNearnestSequence(0, SEQ_TYPE_NOTE, engine::Vec2(480, 0), true, true), nullptr);
}

}  // namespace
