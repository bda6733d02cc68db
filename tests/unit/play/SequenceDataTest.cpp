// SequenceDataTest.cpp: chart loading, long-note pairing, same-time groups, beat phase.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "scenes/game/SequenceData.h"
#include "support/TestPaths.h"

namespace {

std::string readFixture(const std::string& name) {
  std::ifstream in(testing_support::dataPath("charts/" + name));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// "<event>" with the given children, e.g. event("note", "<time>0</time><key>1</key>").
std::string event(const std::string& type, const std::string& values) {
  return "<event><type>" + type + "</type>" + values + "</event>";
}

std::string note(int time, int key, const std::string& extra = "") {
  return event("note", "<time>" + std::to_string(time) + "</time><key>" + std::to_string(key) +
                           "</key>" + extra);
}

std::string noteOff(int time, int key, int on) {
  return event("note_off", "<time>" + std::to_string(time) + "</time><key>" + std::to_string(key) +
                               "</key><on>" + std::to_string(on) + "</on>");
}

std::string line(const std::string& type, int time) {
  return event(type, "<time>" + std::to_string(time) + "</time>");
}

std::string track(int number, const std::string& events) {
  return "<track><track_number>" + std::to_string(number) + "</track_number>" + events + "</track>";
}

// A usable chart: the given common events, notes for normal and an empty hard track.
std::string chart(const std::string& common, const std::string& normal) {
  return "<seqdata><version>1</version>" + track(0, common) + track(1, normal) + track(2, "") +
         "</seqdata>";
}

class SequenceDataTest : public testing::Test {
 protected:
  void SetUp() override { engine::setLogQuiet(true); }
  void TearDown() override { engine::setLogQuiet(false); }

  // Loads the fixture chart; `normal` is its track 1.
  void loadBasic() {
    const std::string text = readFixture("basic.xml");
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(data.load(text.c_str()), SequenceData::LOAD_OK);
    normal = data.getEventList(DIFFICULTY_NORMAL)->get();
    ASSERT_NE(normal, nullptr);
    ASSERT_EQ(normal->size(), 10u);
  }

  SequenceData data;
  SequenceData::EventList* normal = nullptr;
};

TEST_F(SequenceDataTest, LoadsTracksEventsAndValuesInFileOrder) {
  loadBasic();
  EXPECT_EQ(data.tracks.size(), 3u);
  EXPECT_TRUE(data.isUsable());

  const SequenceData::EventList& common = **data.getCommonEvenList();
  ASSERT_EQ(common.size(), 6u);
  const sequence_t& tempo = common[0];
  EXPECT_EQ(tempo.type, SEQ_TYPE_TEMPO);
  const std::map<SEQ_VALUE, int32_t> tempoValues = {
      {SEQ_VALUE_TIME, 0}, {SEQ_VALUE_NN, 4}, {SEQ_VALUE_DD, 2},
      {SEQ_VALUE_CC, 24},  {SEQ_VALUE_BB, 8}, {SEQ_VALUE_TEMPO, 500000}};
  EXPECT_EQ(tempo.values, tempoValues);
  EXPECT_EQ(common[1].type, SEQ_TYPE_BAR);
  EXPECT_EQ(common[2].type, SEQ_TYPE_BEAT);

  // Children in any order; stored-only values kept; a fresh event is unjudged.
  const sequence_t& tap = (*normal)[0];
  EXPECT_EQ(tap.type, SEQ_TYPE_NOTE);
  EXPECT_EQ(tap.values.at(SEQ_VALUE_VELOCITY), 64);
  EXPECT_EQ(tap.values.at(SEQ_VALUE_OFF), 64);
  EXPECT_EQ(tap.flags, 0);
  EXPECT_EQ(tap.judge, JUDGE_NONE);
  EXPECT_EQ(tap.touchId, -1);
  EXPECT_EQ((*normal)[2].values.at(SEQ_VALUE_KEY), 5);
  EXPECT_EQ((*normal)[2].type, SEQ_TYPE_NOTE);

  // An unknown kind is carried as NONE; an unknown value name is dropped.
  const sequence_t& unknown = (*normal)[9];
  EXPECT_EQ(unknown.type, SEQ_TYPE_NONE);
  EXPECT_EQ(unknown.values.size(), 2u);

  EXPECT_EQ((*data.getEventList(DIFFICULTY_HARD))->size(), 2u);
  // Any difficulty other than normal plays track 2.
  EXPECT_EQ(data.getEventList(7), data.getEventList(DIFFICULTY_HARD));
}

TEST_F(SequenceDataTest, PairsLongNotesAndLeavesAHeadlessEndUnpaired) {
  loadBasic();
  sequence_t& head = (*normal)[1];
  sequence_t& end = (*normal)[4];
  EXPECT_EQ(head.pair, &end);
  EXPECT_EQ(end.pair, &head);
  EXPECT_TRUE(SequenceData::isLongNote(&head));
  EXPECT_TRUE(SequenceData::isLongNote(&end));
  EXPECT_EQ(SequenceData::getNoteOn(&end), &head);
  EXPECT_EQ(SequenceData::getNoteOn(&head), &head);

  sequence_t& headless = (*normal)[8];
  EXPECT_EQ(headless.pair, nullptr);
  EXPECT_FALSE(SequenceData::isLongNote(&headless));
  EXPECT_EQ(SequenceData::getNoteOn(&headless), nullptr);
  EXPECT_FALSE(SequenceData::isLongNote(&(*normal)[0]));

  // 6 notes + 3 note_offs (the headless one counts too); the unknown kind does not.
  EXPECT_EQ(data.getNoteNum(DIFFICULTY_NORMAL), 9);
  EXPECT_EQ(data.getNoteNum(DIFFICULTY_HARD), 2);
}

TEST_F(SequenceDataTest, LinksASameTimeGroupByKeyAcrossNotesAndEnds) {
  loadBasic();
  sequence_t& lane5 = (*normal)[2];
  sequence_t& lane2 = (*normal)[3];
  sequence_t& lane3End = (*normal)[4];
  EXPECT_EQ(lane2.sameLeft, nullptr);
  EXPECT_EQ(lane2.sameRight, &lane3End);
  EXPECT_EQ(lane3End.sameLeft, &lane2);
  EXPECT_EQ(lane3End.sameRight, &lane5);
  EXPECT_EQ(lane5.sameLeft, &lane3End);
  EXPECT_EQ(lane5.sameRight, nullptr);

  for (size_t lone : {0u, 1u, 5u, 6u, 7u, 8u}) {
    EXPECT_EQ((*normal)[lone].sameLeft, nullptr) << lone;
    EXPECT_EQ((*normal)[lone].sameRight, nullptr) << lone;
  }
}

TEST_F(SequenceDataTest, LooseNotesAndLooseEnds) {
  loadBasic();
  EXPECT_TRUE(SequenceData::isLooseNote(&(*normal)[5]));
  EXPECT_FALSE(SequenceData::isLooseNote(&(*normal)[0]));  // velocity 64: neither flag bit

  const sequence_t& looseEndHead = (*normal)[6];
  const sequence_t& looseEnd = (*normal)[7];
  EXPECT_TRUE(SequenceData::isLooseNoteOff(&looseEnd));      // from its head's velocity
  EXPECT_TRUE(SequenceData::isLooseNoteOff(&looseEndHead));  // its own velocity
  EXPECT_FALSE(SequenceData::isLooseNote(&looseEndHead));
  EXPECT_FALSE(SequenceData::isLooseNoteOff(&(*normal)[4]));
  EXPECT_FALSE(SequenceData::isLooseNoteOff(&(*normal)[8]));  // no head

  EXPECT_FALSE(SequenceData::isLongNote(nullptr));
  EXPECT_FALSE(SequenceData::isLooseNote(nullptr));
  EXPECT_FALSE(SequenceData::isLooseNoteOff(nullptr));
  EXPECT_EQ(SequenceData::getNoteOn(nullptr), nullptr);
}

TEST_F(SequenceDataTest, PairingTakesTheFirstHeadAndTheLastEnd) {
  // Two heads at 1000 in lane 2 and two ends naming 1000 in lane 2; one end in
  // lane 3 whose "on" names a lane-2 head (keys must match too).
  const std::string text = chart("", note(1000, 2) + note(1000, 2) + noteOff(1500, 2, 1000) +
                                         noteOff(1600, 2, 1000) + noteOff(1700, 3, 1000));
  ASSERT_EQ(data.load(text.c_str()), SequenceData::LOAD_OK);
  SequenceData::EventList& list = **data.getEventList(DIFFICULTY_NORMAL);
  EXPECT_EQ(list[0].pair, &list[3]);
  EXPECT_EQ(list[2].pair, &list[0]);
  EXPECT_EQ(list[3].pair, &list[0]);
  EXPECT_EQ(list[1].pair, nullptr);
  EXPECT_EQ(list[4].pair, nullptr);
  // The two heads share time and key: a group of two, in file order.
  EXPECT_EQ(list[0].sameRight, &list[1]);
  EXPECT_EQ(list[1].sameLeft, &list[0]);
}

TEST_F(SequenceDataTest, NoteNumCountsBothEndsOfLongNotes) {
  std::string notes;
  for (int i = 0; i < 100; ++i) notes += note(1000 + 100 * i, i % 7);
  for (int i = 0; i < 20; ++i) {
    notes += note(20000 + 500 * i, 1) + noteOff(20200 + 500 * i, 1, 20000 + 500 * i);
  }
  ASSERT_EQ(data.load(chart(line("bar", 0), notes).c_str()), SequenceData::LOAD_OK);
  EXPECT_EQ(data.getNoteNum(DIFFICULTY_NORMAL), 140);
  EXPECT_EQ(data.getNoteNum(DIFFICULTY_HARD), 0);
}

TEST_F(SequenceDataTest, BeatAndBarPhase) {
  const std::string common = line("bar", 1000) + line("beat", 1500) + note(1600, 0) +
                             line("bar", 2000) + line("beat", 3000);
  ASSERT_EQ(data.load(chart(common, "").c_str()), SequenceData::LOAD_OK);
  struct Case {
    int64_t now;
    float beat;
    float bar;
  };
  const Case cases[] = {
      {1000, 1.0f, 1.0f},   // on a line
      {1125, 0.5f, 0.75f},  // beat: 1000..1500; bar: 1000..2000
      {1250, 0.0f, 0.5f},   // halfway between beat lines
      {1500, 1.0f, 0.0f},   // a beat line is not a bar line
      {1750, 0.0f, 0.5f},   // the note in track 0 is no line
      {250, 0.5f, 0.5f},    // before the first line the previous one is time 0
      {2999, 0.998f, 0.0f},  // after the last bar line: no next bar
      {3000, 0.0f, 0.0f},   // after the last line
      {-100, 1.0f, 1.0f},   // before time 0 the pulse stays in range
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(data.calcBeatRate(c.now), c.beat, 1e-6) << c.now;
    EXPECT_NEAR(data.calcBarRate(c.now), c.bar, 1e-6) << c.now;
  }
}

TEST_F(SequenceDataTest, ShiftTimeMovesTimesButNotHeadReferences) {
  ASSERT_EQ(data.load(chart(line("bar", 0), note(0, 1) + noteOff(400, 1, 0) +
                                                 event("note", "<key>2</key>")).c_str()),
            SequenceData::LOAD_OK);
  data.shiftTime(1000);
  const SequenceData::EventList& list = **data.getEventList(DIFFICULTY_NORMAL);
  EXPECT_EQ(list[0].values.at(SEQ_VALUE_TIME), 1000);
  EXPECT_EQ(list[1].values.at(SEQ_VALUE_TIME), 1400);
  EXPECT_EQ(list[1].values.at(SEQ_VALUE_ON), 0);
  EXPECT_EQ(list[2].values.at(SEQ_VALUE_TIME), 1000);  // had no time
  EXPECT_EQ((**data.getCommonEvenList())[0].values.at(SEQ_VALUE_TIME), 1000);
  EXPECT_EQ(list[1].pair, &list[0]);  // links survive

  data.shiftTime(INT32_MAX);  // saturates instead of wrapping around
  EXPECT_EQ(list[0].values.at(SEQ_VALUE_TIME), INT32_MAX);
}

TEST_F(SequenceDataTest, ResetClearsMarksOnly) {
  loadBasic();
  for (sequence_t& e : *normal) {
    e.flags = 3;
    e.judge = JUDGE_GREAT;
  }
  (**data.getCommonEvenList())[1].flags = 1;
  data.reset();
  for (const sequence_t& e : *normal) {
    EXPECT_EQ(e.flags, 0);
    EXPECT_EQ(e.judge, JUDGE_NONE);
  }
  EXPECT_EQ((**data.getCommonEvenList())[1].flags, 0);
  EXPECT_EQ((*normal)[1].pair, &(*normal)[4]);
}

TEST_F(SequenceDataTest, TrackLimitAndRepeatedNumbers) {
  // A repeated number replaces its list and does not use up the limit of four.
  const std::string text = "<seqdata>" + track(0, line("bar", 0)) + track(1, note(1, 0)) +
                           track(1, note(2, 0) + note(3, 0)) + track(2, "") + track(3, "") +
                           track(4, note(4, 0)) + "</seqdata>";
  EXPECT_EQ(data.load(text.c_str()), SequenceData::LOAD_OK);
  EXPECT_EQ(data.tracks.size(), 4u);
  EXPECT_EQ(data.tracks.count(4), 0u);
  EXPECT_EQ((*data.getEventList(DIFFICULTY_NORMAL))->size(), 2u);
}

TEST_F(SequenceDataTest, TextOfValuesIsReadLikeAtoi) {
  // Entities are expanded ("note&#95;off" is "note_off"); whitespace is kept,
  // so a padded kind word is unknown while a padded number still reads.
  const std::string events =
      event("note&#95;off", "<time> 1500 </time><key>-2</key><on>abc</on>") +
      event(" note ", "<time>12x</time><key></key><velocity>99999999999</velocity>");
  ASSERT_EQ(data.load(chart("", events).c_str()), SequenceData::LOAD_OK);
  const SequenceData::EventList& list = **data.getEventList(DIFFICULTY_NORMAL);
  EXPECT_EQ(list[0].type, SEQ_TYPE_NOTE_OFF);
  EXPECT_EQ(list[0].values.at(SEQ_VALUE_TIME), 1500);
  EXPECT_EQ(list[0].values.at(SEQ_VALUE_KEY), -2);
  EXPECT_EQ(list[0].values.at(SEQ_VALUE_ON), 0);
  EXPECT_EQ(list[1].type, SEQ_TYPE_NONE);
  EXPECT_EQ(list[1].values.at(SEQ_VALUE_TIME), 12);
  EXPECT_EQ(list[1].values.count(SEQ_VALUE_KEY), 0u);  // an element without text is skipped
  EXPECT_EQ(list[1].values.at(SEQ_VALUE_VELOCITY), INT32_MAX);
}

TEST_F(SequenceDataTest, BrokenAndUnusableCharts) {
  struct Case {
    const char* name;
    std::string text;
    int result;
    size_t tracksKept;
  };
  const std::string t0 = track(0, line("bar", 0));
  const std::string t1 = track(1, note(1000, 0));
  const std::string t2 = track(2, note(1000, 0));
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  const Case cases[] = {
      {"nested too deep", "<seqdata>" + deep, SequenceData::LOAD_MALFORMED, 0},
      {"empty text", "", SequenceData::LOAD_MALFORMED, 0},
      {"unclosed", "<seqdata><track>", SequenceData::LOAD_MALFORMED, 0},
      {"not xml", "seq", SequenceData::LOAD_MALFORMED, 0},
      {"no seqdata", "<chart>" + t0 + t1 + t2 + "</chart>", SequenceData::LOAD_UNUSABLE, 0},
      {"no tracks", "<seqdata><version>1</version></seqdata>", SequenceData::LOAD_UNUSABLE, 0},
      {"no common track", "<seqdata>" + t1 + t2 + "</seqdata>", SequenceData::LOAD_UNUSABLE, 2},
      {"track without number",
       "<seqdata>" + t0 + t1 + "<track>" + note(5, 0) + "</track>" + t2 + "</seqdata>",
       SequenceData::LOAD_UNUSABLE, 3},
      {"blank track number",
       "<seqdata>" + t0 + t1 + t2 + "<track><track_number> </track_number></track></seqdata>",
       SequenceData::LOAD_UNUSABLE, 3},
  };
  for (const Case& c : cases) {
    SequenceData chartData;
    EXPECT_EQ(chartData.load(c.text.c_str()), c.result) << c.name;
    EXPECT_FALSE(chartData.isUsable()) << c.name;
    EXPECT_EQ(chartData.tracks.size(), c.tracksKept) << c.name;
    EXPECT_FALSE(SequenceData::create(c.text.c_str())->isUsable()) << c.name;
  }
  EXPECT_EQ(data.load(nullptr), SequenceData::LOAD_MALFORMED);
  EXPECT_FALSE(data.isUsable());
  EXPECT_TRUE(SequenceData::create(chart("", "").c_str())->isUsable());
  // A chart that lacks a difficulty still plays the one it has; the play refuses the other.
  for (const std::string& text : {"<seqdata>" + t0 + t1 + "</seqdata>", "<seqdata>" + t0 + t2 + "</seqdata>"}) {
    auto oneDifficulty = SequenceData::create(text.c_str());
    EXPECT_TRUE(oneDifficulty->isUsable()) << text;
    EXPECT_EQ(oneDifficulty->tracks.size(), 2u) << text;
  }
}

TEST_F(SequenceDataTest, MalformedTextKeepsWhatWasLoaded) {
  loadBasic();
  EXPECT_EQ(data.load("<seqdata><track><track_number>1</track_number>"),
            SequenceData::LOAD_MALFORMED);
  EXPECT_FALSE(data.isUsable());
  EXPECT_EQ((*data.getEventList(DIFFICULTY_NORMAL))->size(), 10u);

  auto created = SequenceData::create("<broken");
  ASSERT_NE(created, nullptr);
  EXPECT_TRUE(created->tracks.empty());
}

TEST_F(SequenceDataTest, MissingTracksReadAsEmptyWithoutCrashing) {
  // Lookups add a null list, as the play expects; readers of a null list give 0.
  EXPECT_EQ(data.getNoteNum(DIFFICULTY_HARD), 0);
  EXPECT_EQ(data.calcBeatRate(500), 0.0f);
  EXPECT_EQ(data.tracks.size(), 2u);
  EXPECT_EQ(*data.getEventList(DIFFICULTY_HARD), nullptr);
  data.reset();
  data.shiftTime(1000);
  EXPECT_FALSE(data.isUsable());
}

}  // namespace
