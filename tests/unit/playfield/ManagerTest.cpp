// ManagerTest.cpp: pool set-up, attaching events to free objects, reuse, bar-line visibility and the object search.
#include "PlayfieldTest.h"
#include "scenes/game/BarLine.h"
#include "scenes/game/BeatLine.h"
#include "scenes/game/Note.h"
#include "scenes/game/NoteOff.h"
#include "scenes/game/SequenceObjectManager.h"

using namespace playfield_test;

namespace {

// Runs the manager that lends a fixed pool of drawing objects to the events of a chart. Each frame
// passes the play time and the chart to update, which moves the objects, frees those that are done
// and attaches free ones to unjudged events in view. An attached event carries a flag bit in the
// chart itself, so the charts are state that outlives one manager, and a test that wants fresh
// attachments needs an unflagged event. Settings are stored before the manager is created, because
// creation reads them.
class Manager : public PlayfieldTest {
 protected:
  // A manager built with these player settings.
  SequenceObjectManager* build(bool judgeLine = true, bool barLines = true, int displayOffset = 0) {
    auto* settings = PlayerSettings::getInstance();
    settings->setParam(PlayerSettings::VISIBLE_JUDGE_LINE, judgeLine ? 1 : 0);
    settings->setParam(PlayerSettings::VISIBLE_BAR_LINE, barLines ? 1 : 0);
    settings->setParam(PlayerSettings::DISPLAY_OFFSET, displayOffset);
    // The three settings must be stored by now: the judge line's visibility, the bar-line switch
    // and the static display offset are all taken over during creation.
    SequenceObjectManager* manager = SequenceObjectManager::create(&play);
    EXPECT_NE(manager, nullptr);
    return manager;
  }
  // One frame at play time now, as the play scene runs it.
  void frame(SequenceObjectManager* manager, int64_t now, const std::shared_ptr<SequenceData>& chart,
             int difficulty = DIFFICULTY_NORMAL) {
    play.now = now;
    manager->update(now, chart, difficulty);
  }
  // The type must be one that has a pool, since the list is dereferenced and is null for other
  // types.
  static size_t inUse(SequenceObjectManager* manager, int type) {
    size_t count = 0;
    for (SequenceObject* object : *manager->getObjectList(type)) count += object->isUse() ? 1 : 0;
    return count;
  }
};

TEST_F(Manager, BuildsTheJudgeLineAndEveryPoolInDrawingOrder) {
  // This has to come before the first call to build, which stores values and would hide what the
  // defaults are.
  SequenceObjectManager* defaults = SequenceObjectManager::create(&play);  // nothing stored yet
  EXPECT_TRUE(defaults->getJudgeLine()->isVisible());
  EXPECT_TRUE(defaults->isBarLineVisible());

  // Set before the manager is built, which places its judge line picture there. The display offset
  // of 40 passed below leaves that picture at 120.
  SequenceObject::setJudgeLinePos(120);
  SequenceObjectManager* manager = build(true, true, 40);
  const auto& children = manager->getChildren();
  ASSERT_EQ(children.size(), 1u + 10 + 50 + 100 + 100);
  EXPECT_EQ(children[0], manager->getJudgeLine());
  EXPECT_EQ(manager->getJudgeLine()->getPosition(), engine::Vec2(480, 120));
  EXPECT_TRUE(manager->getJudgeLine()->isVisible());
  // Child order is judge line, bars, beats, notes, note ends, so the spans start at 1, 1 + 10 =
  // 11, 11 + 50 = 61 and 61 + 100 = 161.
  struct Span {
    size_t first, count;
    int type;
  } spans[] = {{1, 10, SEQ_TYPE_BAR}, {11, 50, SEQ_TYPE_BEAT}, {61, 100, SEQ_TYPE_NOTE}, {161, 100, SEQ_TYPE_NOTE_OFF}};
  for (const Span& s : spans) {
    const auto* pool = manager->getObjectList(s.type);
    ASSERT_EQ(pool->size(), s.count);
    for (size_t i = 0; i < s.count; ++i) {
      EXPECT_EQ(children[s.first + i], (*pool)[i]);
      EXPECT_EQ((*pool)[i]->getType(), s.type);
    }
  }
  // Types without a pool, known or not, give null rather than an empty list, so callers must
  // check.
  EXPECT_EQ(manager->getObjectList(SEQ_TYPE_NONE), nullptr);
  EXPECT_EQ(manager->getObjectList(SEQ_TYPE_TEMPO), nullptr);
  EXPECT_EQ(manager->getUnusedObject(SEQ_TYPE_TEMPO), nullptr);
  EXPECT_EQ(manager->getUnusedObject(99), nullptr);
  EXPECT_EQ(SequenceObject::DISP_OFFSET, 40);
  EXPECT_FALSE(build(false, true, 0)->getJudgeLine()->isVisible());
}

TEST_F(Manager, AttachesVisibleUnjudgedEventsOnceAndMovesThem) {
  // At play time 0 the events at 1000 to 1500 lie between y 962 and 1362, inside the window, while
  // the note at 9000 is at 7362, far past the end at 3072.
  auto chart = makeChart({event("tempo", 1000), event("bar", 1000), event("beat", 1500)},
                         {note(1000, 1), note(1200, 2), note(9000, 3), event("mystery", 1000)});
  eventAt(chart, 1, 1).judge = JUDGE_MISS;  // judged before it came into view
  SequenceObjectManager* manager = build();
  frame(manager, 0, chart, DIFFICULTY_NORMAL);

  const auto& common = **chart->getCommonEvenList();
  EXPECT_EQ(common[0].flags, 0) << "tempo events are never drawn";
  EXPECT_EQ(common[1].flags & SequenceObjectManager::FLAG_ATTACHED, 1);
  EXPECT_EQ(common[2].flags & SequenceObjectManager::FLAG_ATTACHED, 1);
  EXPECT_EQ(eventAt(chart, 1, 0).flags, 1);
  EXPECT_EQ(eventAt(chart, 1, 1).flags, 0);
  EXPECT_EQ(eventAt(chart, 1, 2).flags, 0) << "still beyond the far end";
  // An event of an unknown type is passed over even though its time is in view.
  EXPECT_EQ(eventAt(chart, 1, 3).flags, 0);
  EXPECT_EQ(manager->searchObject(&eventAt(chart, 1, 1)), nullptr);

  SequenceObject* tap = manager->searchObject(&eventAt(chart, 1, 0));
  ASSERT_NE(tap, nullptr);
  EXPECT_EQ(tap, manager->getObjectList(SEQ_TYPE_NOTE)->front());
  EXPECT_TRUE(tap->isVisible());
  EXPECT_EQ(tap->engine::Node::getPosition(), engine::Vec2(224, 962));
  EXPECT_EQ(manager->searchObject(&common[1])->engine::Node::getPosition(), engine::Vec2(480, 962));

  // Out of the window the object is free; it keeps its event until it is given another.
  frame(manager, 1500, chart, DIFFICULTY_NORMAL);
  // At 1500 the tap is at -500 * 0.8 + 162 = -238, past the near end at -200.
  EXPECT_FALSE(tap->isUse());
  EXPECT_FALSE(tap->isVisible());
  // The note at 1200 is still in view at y -78, but its verdict keeps it from taking an object.
  EXPECT_EQ(inUse(manager, SEQ_TYPE_NOTE), 0u);

  // The bit keeps an event from ever getting a second object.
  eventAt(chart, 1, 1).judge = JUDGE_NONE;
  // The second manager has a full pool of free objects, so only the flag left in the chart can
  // explain why the first note gets none. The other note was never attached and, with its verdict
  // cleared, now gets one.
  SequenceObjectManager* second = build();
  frame(second, 0, chart, DIFFICULTY_NORMAL);
  EXPECT_EQ(second->searchObject(&eventAt(chart, 1, 0)), nullptr);
  EXPECT_NE(second->searchObject(&eventAt(chart, 1, 1)), nullptr);
}

TEST_F(Manager, ReadsTheChosenDifficultysTrack) {
  std::string text = "<seqdata><track><track_number>0</track_number></track>"
                     "<track><track_number>1</track_number>" + note(1000, 1) + "</track>"
                     "<track><track_number>2</track_number>" + note(1000, 5) + note(1100, 6) + "</track></seqdata>";
  auto chart = SequenceData::create(text.c_str());
  SequenceObjectManager* manager = build();
  frame(manager, 0, chart, DIFFICULTY_HARD);
  // Both hard notes are in view, and so is the normal one. A count of 2 with the normal note's
  // flags still 0 shows that the tracks are not mixed.
  EXPECT_EQ(inUse(manager, SEQ_TYPE_NOTE), 2u);
  EXPECT_EQ((**chart->getEventList(DIFFICULTY_NORMAL))[0].flags, 0);
}

TEST_F(Manager, ExhaustedPoolLetsTheSurplusWaitWhileItIsVisible) {
  // 100 notes at 1000..1099 fill the pool; two more at 1200 and 1300 wait.
  std::vector<std::string> notes;
  for (int i = 0; i < 100; ++i) notes.push_back(note(1000 + i, i % 7));
  notes.push_back(note(1200, 0));
  notes.push_back(note(1300, 1));
  auto chart = makeChart({}, notes);
  SequenceObjectManager* manager = build();
  play.now = 0;
  frame(manager, play.now, chart, 1);
  EXPECT_EQ(inUse(manager, SEQ_TYPE_NOTE), 100u);
  EXPECT_EQ(manager->getUnusedObject(SEQ_TYPE_NOTE), nullptr);
  // The surplus note stays unflagged, which is what lets a later frame still attach it.
  EXPECT_EQ(eventAt(chart, 1, 100).flags, 0);

  // Judging one frees its object once the hit animation is over; the first
  // waiting note takes it on the next frame.
  SequenceObject* first = manager->searchObject(&eventAt(chart, 1, 0));
  eventAt(chart, 1, 0).judge = JUDGE_PERFECT;
  first->setJudge(JUDGE_PERFECT, true);
  // The pictures' actions are stepped by hand for 30 / 60 = 0.5 s, because the object is not free
  // until its hit animation has ended.
  for (int frame = 0; frame < 30; ++frame) {
    for (engine::Node* picture : first->getChildren()) picture->stepActions(1.0f / 60);
  }
  // Play time is still 0, so the judged note is still in view at y 962. Its object is freed by the
  // verdict and not by scrolling out.
  frame(manager, play.now, chart, 1);
  EXPECT_EQ(manager->searchObject(&eventAt(chart, 1, 100)), first);
  // One object came free, so the second waiting note has to go on waiting.
  EXPECT_EQ(manager->searchObject(&eventAt(chart, 1, 101)), nullptr);

  // The note at 1000 leaves the window at 1453 (y -200.4), its neighbours just
  // after; the one at 1300 is still in view and reuses a freed object that frame.
  play.now = 1454;
  // The note at 1001 is now at -453 * 0.8 + 162 = -200.4 and gives up its object, while the one at
  // 1002 is still in at -199.6. The waiting note at y 38.8 gets an object in this same call only
  // if freeing comes before attaching.
  frame(manager, play.now, chart, 1);
  ASSERT_NE(manager->searchObject(&eventAt(chart, 1, 101)), nullptr);
  EXPECT_TRUE(manager->searchObject(&eventAt(chart, 1, 101))->isVisible());
}

TEST_F(Manager, SurplusThatScrollsOutBeforeAnObjectFreesIsNeverShown) {
  std::vector<std::string> notes;
  for (int i = 0; i < 101; ++i) notes.push_back(note(1000, i % 7));  // all leave together
  auto chart = makeChart({}, notes);
  SequenceObjectManager* manager = build();
  frame(manager, 0, chart, 1);
  frame(manager, 1454, chart, 1);  // y -201.2: the objects free up as the 101st leaves
  // Objects are free by now, but the event is out of view itself, so it must not be attached late.
  EXPECT_EQ(eventAt(chart, 1, 100).flags, 0);
  EXPECT_EQ(inUse(manager, SEQ_TYPE_NOTE), 0u);
}

TEST_F(Manager, BarLinesSwitchedOffStillTakeEventsButStayHidden) {
  auto chart = makeChart({event("bar", 1000), event("beat", 1250)}, {note(1000, 3)});
  SequenceObjectManager* manager = build(true, false, 0);
  EXPECT_FALSE(manager->isBarLineVisible());
  for (int type : {SEQ_TYPE_BAR, SEQ_TYPE_BEAT}) {
    for (SequenceObject* line : *manager->getObjectList(type)) EXPECT_FALSE(line->isVisible());
  }
  for (int64_t now : {0, 500}) {
    frame(manager, now, chart, 1);
    const auto& common = **chart->getCommonEvenList();
    for (const sequence_t& line : common) {
      SequenceObject* object = manager->searchObject(&line);
      ASSERT_NE(object, nullptr);
      EXPECT_TRUE(object->isUse());
      EXPECT_FALSE(object->isVisible());
      // Hidden lines are still moved each frame. Only their visibility differs from the normal
      // case, and the note checked below stays visible.
      EXPECT_FLOAT_EQ(object->getPositionY(), SequenceObject::timeToY(now, SequenceData::valueOf(line, SEQ_VALUE_TIME)));
    }
    EXPECT_TRUE(manager->searchObject(&eventAt(chart, 1, 0))->isVisible());
  }

  SequenceObjectManager* shown = build();
  // A new chart is needed because the events of the first one already carry the attached flag and
  // would get no object here.
  auto again = makeChart({event("bar", 1000)}, {});
  frame(shown, 0, again, 1);
  EXPECT_TRUE(shown->searchObject(&(**again->getCommonEvenList())[0])->isVisible());
}

TEST_F(Manager, SearchFindsTheVeryEventAndResetDetachesAll) {
  auto chart = makeChart({}, {note(1000, 3), note(1000, 4)});
  SequenceObjectManager* manager = build();
  frame(manager, 0, chart, 1);
  sequence_t copy = eventAt(chart, 1, 0);  // equal fields, another event
  // Events are matched by address and not by content, so callers must pass a pointer into the
  // chart's own list.
  EXPECT_EQ(manager->searchObject(&copy), nullptr);
  EXPECT_EQ(manager->searchObject(nullptr), nullptr);
  EXPECT_NE(manager->searchObject(&eventAt(chart, 1, 1)), nullptr);
  // Scrolling out leaves an object holding its event, but reset also drops that link, so the
  // search finds nothing afterwards.
  manager->reset();
  EXPECT_EQ(manager->searchObject(&eventAt(chart, 1, 0)), nullptr);
  EXPECT_EQ(inUse(manager, SEQ_TYPE_NOTE), 0u);
  frame(manager, 0, nullptr, 1);  // no chart: objects only move
}

}  // namespace
