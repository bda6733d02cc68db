// NoteTest.cpp: head pictures, the judge-line clamp, long-note bodies, hit animations and when a judged object is free.
#include "PlayfieldTest.h"
#include "base/Log.h"
#include "layout/Timeline.h"
#include "scenes/game/Note.h"
#include "scenes/game/NoteOff.h"
#include "scenes/game/SequenceObjectManager.h"

using namespace playfield_test;

namespace {

// Drives Note and NoteOff objects by hand: a test builds a chart, attaches one of its events to an
// object, then sets play.now, steps the animations and passes the verdicts itself. Clock,
// animation and verdict therefore move apart from each other, which shows which of them frees an
// object. Events are references into the chart, so the chart has to outlive the objects' use of
// them.
class NoteObject : public PlayfieldTest {
 protected:
  // Runs the pictures' animations for `seconds` of frame time.
  static void runAnimations(Note* note, float seconds) {
    // The frame count is cut to a whole number: 0.5 s gives 30 steps, 1.0 s gives 60. The object's
    // own update() is not called, so its position stays put.
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      for (engine::Node* picture : note->getChildren()) picture->stepActions(1.0f / 60);
    }
  }
  static std::vector<std::string> shownPictures(const Note* note) {
    std::vector<std::string> shown;
    // The result follows the order of Note::KINDS and is compared in order, so expecting {"long",
    // "single"} relies on "long" coming first there.
    for (const char* kind : Note::KINDS) {
      if (note->getPicture(kind)->isVisible()) shown.push_back(kind);
    }
    return shown;
  }
  Note* attached(sequence_t* event) {
    Note* object = event->type == SEQ_TYPE_NOTE_OFF ? NoteOff::create() : Note::create();
    object->setPlaySource(&play);
    object->setSequence(event);
    return object;
  }
};

using Kinds = std::vector<std::string>;

TEST_F(NoteObject, HeadPictureFollowsTheEventsKind) {
  // Lanes 5, 2 and 3 (a note_off) at 1000 form one group ordered 2, 3, 5.
  auto chart = makeChart({}, {note(500, 1), noteOff(800, 1, 500), note(1000, 5), note(1000, 2),
                              noteOff(1000, 3, 0), note(1200, 4, SequenceData::LOOSE_NOTE_FLAG),
                              note(1400, 0, SequenceData::LOOSE_NOTE_OFF_FLAG), noteOff(1600, 0, 1400)});
  struct Case {
    // Counts events in the order of the chart text, not of the group: 2, 3 and 4 are lanes 5, 2
    // and 3.
    size_t index;
    Kinds shown;
  } cases[] = {
      {0, {"long", "single"}},  // a long-note head shows its body
      {1, {"single"}},          // its end shows no body
      {2, {"same_right"}},      // rightmost of the group
      {3, {"same_left"}},       // leftmost
      {4, {"same_between"}},    // a note_off in the middle
      {5, {"chain"}},           // loose note
      {6, {"long", "single"}},  // head whose end is loose
      {7, {"chain"}},           // that loose end
  };
  for (const Case& c : cases) {
    Note* object = attached(&eventAt(chart, 1, c.index));
    EXPECT_EQ(shownPictures(object), c.shown) << c.index;
    ASSERT_NE(object->getCurrentAnimation(), nullptr) << c.index;
    EXPECT_TRUE(object->getCurrentAnimation()->isPlaying());
    EXPECT_TRUE(object->getCurrentAnimation()->isLooping());
    // Detaching the event is enough to free the object: its pictures go dark and isUse() turns
    // false without a verdict.
    object->setSequence(nullptr);
    EXPECT_EQ(shownPictures(object), Kinds{}) << c.index;
    EXPECT_FALSE(object->isUse());
  }
}

TEST_F(NoteObject, HeadStaysOnTheJudgeLineAndTheBodyStretchesToItsEnd) {
  auto chart = makeChart({}, {note(1000, 3), noteOff(3000, 3, 1000), note(6000, 1), noteOff(12000, 1, 6000)});
  Note* head = attached(&eventAt(chart, 1, 0));
  engine::Node* body = head->getPicture("long")->getChildByName("body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(head->getPicture("long")->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));

  struct Case {
    int64_t now;
    // At 0.8 units per ms this is 162 + (1000 - now) * 0.8: at 2000 it is -638, while the drawn
    // node stops at 162.
    float headY;  // computed
    float nodeY;  // drawn
    // Measured from the clamped head to the end: at 2000 the end is at 962, which leaves 800; at
    // 3500 it is at -238, below the line, and the length is 0 rather than negative.
    float body;
  } cases[] = {
      {0, 962, 962, 1600},        // both ahead: end - head = 2000 ms = 1600 units
      {1000, 162, 162, 1600},     // head on the line
      {2000, -638, 162, 800},     // held: the body runs from the line to the end
      {3500, -1838, 162, 0},      // both past the line
  };
  for (const Case& c : cases) {
    head->update(c.now);
    EXPECT_FLOAT_EQ(head->getPositionY(), c.headY) << c.now;
    // The qualified call skips Note's own getPositionY() and reads the place stored in the node,
    // which is the clamped one.
    EXPECT_FLOAT_EQ(head->engine::Node::getPositionY(), c.nodeY) << c.now;
    EXPECT_FLOAT_EQ(body->getContentSize().height, c.body) << c.now;
    EXPECT_FLOAT_EQ(head->engine::Node::getPositionX(), 480);
  }

  Note* far = attached(&eventAt(chart, 1, 2));
  far->update(4000);  // head at 1762, end at 6562: the body is cut at the road's end
  // Uncut, the 6000 ms would make 4800 units; only the 1310 between the head and y = 3072 remain.
  EXPECT_FLOAT_EQ(far->getPicture("long")->getChildByName("body")->getContentSize().height, 3072 - 1762);
}

TEST_F(NoteObject, JudgedTapIsFreeWhenItsHitAnimationEnds) {
  auto chart = makeChart({}, {note(1000, 2)});
  sequence_t& tap = eventAt(chart, 1, 0);
  Note* object = attached(&tap);
  play.now = 1000;
  object->update(play.now);
  EXPECT_TRUE(object->isUse());
  // The verdict goes on the event as well as to the object, because the event is read on its own
  // too: a long head looks at its pair's event and needs no object for the pair.
  tap.judge = JUDGE_GREAT;
  object->setJudge(JUDGE_GREAT, true);
  EXPECT_TRUE(object->isJudged());
  EXPECT_TRUE(object->isUse());
  // A looping animation never ends, so the change to a one-shot one is what lets isUse() turn
  // false later.
  EXPECT_FALSE(object->getCurrentAnimation()->isLooping());
  runAnimations(object, 0.5f);  // "ok" is 10 frames
  EXPECT_FALSE(object->isUse()) << "free although its time is still inside the window";
  EXPECT_TRUE(SequenceObject::isVisibleTime(play.now, 1000));
}

TEST_F(NoteObject, NoVerdictPlaysNothingAndMissPlaysMiss) {
  auto chart = makeChart({}, {note(1000, 2), note(2000, 2)});
  Note* none = attached(&eventAt(chart, 1, 0));
  none->setJudge(JUDGE_NONE, true);
  EXPECT_TRUE(none->getCurrentAnimation()->isLooping());  // still "loop"
  Note* missed = attached(&eventAt(chart, 1, 1));
  missed->setJudge(JUDGE_MISS, false);
  // Animations are told apart by their start frame. The false passed to setJudge() does not
  // suppress "miss" on a plain note, whereas a missed NoteOff hides itself.
  EXPECT_EQ(missed->getCurrentAnimation()->getStartFrame(),
            missed->getCurrentAnimation()->getAnimationInfo("miss").startIndex);
}

TEST_F(NoteObject, HeldLongNoteHeadStaysUntilItsEndIsJudged) {
  auto chart = makeChart({}, {note(1000, 3), noteOff(5000, 3, 1000)});
  sequence_t& head = eventAt(chart, 1, 0);
  Note* object = attached(&head);
  play.now = 1000;
  head.judge = JUDGE_PERFECT;
  object->setJudge(JUDGE_PERFECT, true);
  runAnimations(object, 1.0f);
  play.now = 3000;  // the head's own time has left the window
  object->update(play.now);
  EXPECT_FALSE(SequenceObject::isVisibleTime(play.now, 1000));
  // The animation has been stepped for 60 frames and the head's time is past, so the unjudged pair
  // is what keeps the object in use.
  EXPECT_TRUE(object->isUse());
  EXPECT_FLOAT_EQ(object->engine::Node::getPositionY(), SequenceObject::JUDGE_LINE_POS);
  // Only the pair's event changes, with no update() or setJudge() in between, so isUse() has to
  // look at the pair whenever it is asked.
  head.pair->judge = JUDGE_GREAT;
  EXPECT_FALSE(object->isUse());
}

TEST_F(NoteObject, SkinWithoutHitAnimationsStillFreesJudgedNotes) {
  engine::setLogQuiet(true);  // only "single" exists in this skin
  engine::FileUtils::getInstance()->setSearchPaths({testing_support::dataPath("skin_loop_only/")});
  auto chart = makeChart({}, {note(1000, 2), note(1100, 3)});
  for (JUDGE grade : {JUDGE_PERFECT, JUDGE_MISS}) {
    // Each grade takes its own note, so the second pass starts from an unjudged event and a new
    // object.
    Note* object = attached(&eventAt(chart, 1, grade == JUDGE_PERFECT ? 0 : 1));
    engine::setLogQuiet(false);
    ASSERT_NE(object->getCurrentAnimation(), nullptr);
    play.now = 1000;
    object->getSequence()->judge = grade;
    object->setJudge(grade, true);
    EXPECT_FALSE(object->isUse()) << "a looping head would otherwise stay on the judge line";
    engine::setLogQuiet(true);
  }
  engine::setLogQuiet(false);
}

// A manager supplies the search from an end to its head.
class NoteOffObject : public NoteObject {
 protected:
  void SetUp() override {
    // The base comes first: it sets the skin path and the shared settings, which have to be in
    // place when the manager creates its pooled objects.
    NoteObject::SetUp();
    manager = SequenceObjectManager::create(&play);
    ASSERT_NE(manager, nullptr);
  }
  SequenceObjectManager* manager = nullptr;
};

TEST_F(NoteOffObject, MissedEndHidesItselfAndItsHeadAndBothAreFreed) {
  auto chart = makeChart({}, {note(1000, 3), noteOff(2000, 3, 1000)});
  play.list = chart->getEventList(1);
  play.now = 500;
  manager->update(play.now, chart, 1);
  auto* head = dynamic_cast<Note*>(manager->searchObject(&eventAt(chart, 1, 0)));
  auto* end = dynamic_cast<NoteOff*>(manager->searchObject(&eventAt(chart, 1, 1)));
  ASSERT_NE(head, nullptr);
  ASSERT_NE(end, nullptr);
  head->getSequence()->judge = JUDGE_PERFECT;
  head->setJudge(JUDGE_PERFECT, true);
  runAnimations(head, 1.0f);

  play.now = 2170;
  end->getSequence()->judge = JUDGE_MISS;
  // Only the end is told of the miss; it finds its head through the manager and hides that as
  // well. The head becomes free because its pair now has a verdict.
  end->setJudge(JUDGE_MISS, false);
  EXPECT_EQ(shownPictures(end), Kinds{});
  EXPECT_EQ(shownPictures(head), Kinds{});
  // A hidden end must not hold its pool slot for the rest of the play.
  EXPECT_FALSE(end->isUse());
  EXPECT_FALSE(head->isUse());
}

TEST_F(NoteOffObject, ShownHitAnimatesTheEndAndHidesTheHead) {
  auto chart = makeChart({}, {note(1000, 3), noteOff(2000, 3, 1000)});
  play.now = 900;
  manager->update(play.now, chart, 1);
  auto* head = dynamic_cast<Note*>(manager->searchObject(&eventAt(chart, 1, 0)));
  auto* end = dynamic_cast<NoteOff*>(manager->searchObject(&eventAt(chart, 1, 1)));
  ASSERT_NE(end, nullptr);
  head->getSequence()->judge = JUDGE_PERFECT;
  head->setJudge(JUDGE_PERFECT, true);
  end->getSequence()->judge = JUDGE_GOOD;
  // With true as the second argument the end keeps its picture and its slot for the hit animation,
  // while the head vanishes at once although its own animation has not been stepped.
  end->setJudge(JUDGE_GOOD, true);
  EXPECT_EQ(shownPictures(end), Kinds{"single"});
  EXPECT_EQ(shownPictures(head), Kinds{});
  EXPECT_TRUE(end->isUse());
  runAnimations(end, 0.5f);
  EXPECT_FALSE(end->isUse());
}

TEST_F(NoteOffObject, EndWithoutHeadEndsNothing) {
  // The note_off's "on" matches no note: it has no pair.
  auto chart = makeChart({}, {note(1000, 3), noteOff(1500, 4, 1000)});
  play.now = 900;
  manager->update(play.now, chart, 1);
  auto* end = dynamic_cast<NoteOff*>(manager->searchObject(&eventAt(chart, 1, 1)));
  ASSERT_NE(end, nullptr);
  // The note_off names time 1000 but sits in lane 4, and the note at 1000 is in lane 3: a matching
  // time alone makes no pair.
  ASSERT_EQ(end->getSequence()->pair, nullptr);
  EXPECT_FALSE(end->isLong());
  EXPECT_EQ(shownPictures(end), Kinds{"single"});
  end->endLongTone(JUDGE_PERFECT);
  end->getSequence()->judge = JUDGE_MISS;
  end->setJudge(JUDGE_MISS, false);
  EXPECT_EQ(shownPictures(end), Kinds{});
  Note* tap = dynamic_cast<Note*>(manager->searchObject(&eventAt(chart, 1, 0)));
  ASSERT_NE(tap, nullptr);
  EXPECT_EQ(shownPictures(tap), Kinds{"single"}) << "an unrelated note in the same time range is left alone";
  // And outside any manager.
  NoteOff* loose = NoteOff::create();
  // This object has no parent and no play source, so there is no manager to search; getting
  // through the call is the whole check.
  loose->setSequence(end->getSequence());
  loose->endLongTone(JUDGE_GOOD);
}

TEST_F(NoteObject, MissingSkinDrawsNothingAndNeverCrashes) {
  engine::setLogQuiet(true);  // every one of the 260 objects reports its missing pictures
  engine::FileUtils::getInstance()->setSearchPaths({testing_support::dataPath("no-such-skin/")});
  auto chart = makeChart({event("bar", 1000), event("beat", 1000)},
                         {note(1000, 3), noteOff(2000, 3, 1000), note(1000, 4)});
  play.list = chart->getEventList(1);
  SequenceObjectManager* manager = SequenceObjectManager::create(&play);
  ASSERT_NE(manager, nullptr);
  play.now = 500;
  manager->update(play.now, chart, 1);
  auto* head = dynamic_cast<Note*>(manager->searchObject(&eventAt(chart, 1, 0)));
  ASSERT_NE(head, nullptr);
  // The picture nodes exist even without their files, only empty, so fetching one by kind still
  // works; the animation is what is null.
  EXPECT_EQ(head->getCurrentAnimation(), nullptr);
  EXPECT_EQ(head->getPicture("single")->getChildrenCount(), 0u);
  head->getSequence()->judge = JUDGE_PERFECT;
  head->setJudge(JUDGE_PERFECT, true);
  auto* end = manager->searchObject(&eventAt(chart, 1, 1));
  end->getSequence()->judge = JUDGE_GREAT;
  end->setJudge(JUDGE_GREAT, true);
  // Without an animation there is nothing to wait for: both objects are free as soon as they are
  // judged, the head because its pair has a verdict too.
  EXPECT_FALSE(head->isUse());
  EXPECT_FALSE(end->isUse());
  manager->update(2000, chart, 1);
  engine::setLogQuiet(false);
}

}  // namespace
