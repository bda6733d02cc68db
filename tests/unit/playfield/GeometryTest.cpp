// GeometryTest.cpp: road positions against time and speed, the visible window, the fade, lanes and the layout helpers.
#include <climits>

#include "PlayfieldTest.h"
#include "base/Sprite.h"
#include "layout/LayoutReader.h"
#include "scenes/game/BarLine.h"
#include "ui/Widget.h"

using namespace playfield_test;

namespace {

// Checks how an event's time becomes a place on the road: y is the time left times the rate of the
// chosen speed, plus the judge line, less the display offset, while x is the centre of the lane.
// The visible window and the fade are then tested as consequences of that y. Speed, judge line and
// offsets are statics of SequenceObject, so a test sets them before it calls. Where it sets none,
// it expects 0.8 units per ms and a judge line at 162. The last two tests cover the helpers that
// alter loaded layout pictures.
class Geometry : public PlayfieldTest {};

TEST_F(Geometry, TimeToYFollowsSpeedJudgeLineAndOffset) {
  // The expected values imply 0.4 units per ms at speed 0, 0.8 at 2, 1.5 at 5 and 8 at 10. The
  // first case is 1000 * 0.8 + 162 = 962. The display offset is in road units and is not scaled by
  // speed, so 100 gives 862, not 882.
  struct Case {
    int speed;
    int64_t ahead;  // event time minus now, ms
    float judgeLine;
    int offset;
    float y;
  } cases[] = {
      {2, 1000, 162, 0, 962},    {2, 3650, 162, 0, 3082},  {2, -455, 162, 0, -202},
      {2, -450, 162, 0, -198},   {0, 1000, 162, 0, 562},   {10, 100, 162, 0, 962},
      {5, 2000, 162, 0, 3162},   {2, 1000, 120, 0, 920},   {2, 1000, 162, 100, 862},
      {2, 1000, 162, -50, 1012}, {2, 0, 162, 0, 162},
  };
  for (const Case& c : cases) {
    SequenceObject::_objectSpeed = c.speed;
    SequenceObject::setJudgeLinePos(c.judgeLine);
    SequenceObject::DISP_OFFSET = c.offset;
    // A large play time: the difference is taken in 64 bits before it becomes a float.
    const int64_t now = 5'000'000'000LL;
    // Floats near five billion are 512 apart, so converting both times before subtracting could
    // shift y by hundreds of units.
    EXPECT_FLOAT_EQ(SequenceObject::timeToY(now, now + c.ahead), c.y)
        << "speed " << c.speed << " ahead " << c.ahead << " offset " << c.offset;
  }
}

// The visual offset draws every event that many ms later: at +40 a note reaches the
// judge line 40 ms after its time, at -40 before it. Only where it is drawn moves.
TEST_F(Geometry, TheVisualOffsetDrawsEventsLaterOrEarlier) {
  // Unlike the display offset, this one is in milliseconds and scales with speed: 40 ms at 0.8 is
  // 32 units, hence 194 and 130 around the line at 162.
  const struct {
    int visualOffset;
    int64_t now;  // the event is at 1000
    float y;
  } cases[] = {{0, 1000, 162}, {40, 1040, 162}, {40, 1000, 194}, {-40, 960, 162}, {-40, 1000, 130}};
  for (const auto& c : cases) {
    SequenceObject::VISUAL_OFFSET = c.visualOffset;
    EXPECT_FLOAT_EQ(SequenceObject::timeToY(c.now, 1000), c.y) << c.visualOffset << " at " << c.now;
  }
  SequenceObject::VISUAL_OFFSET = 40;
  EXPECT_TRUE(SequenceObject::isVisibleTime(1000 + 40 + 450, 1000));  // y -198: still inside the near end
  EXPECT_FALSE(SequenceObject::isVisibleTime(1000 + 40 + 455, 1000));
}

TEST_F(Geometry, StoredSpeedOutsideItsRangeIsClampedToTheTable) {
  struct Case {
    int stored;
    int used;
  } cases[] = {{50, 10}, {11, 10}, {INT_MAX, 10}, {-1, 0}, {INT_MIN, 0}, {7, 7}};
  for (const Case& c : cases) {
    // The expected y comes from an index inside the table, so the out-of-range value must give
    // exactly the same position.
    SequenceObject::_objectSpeed = c.used;
    const float expected = SequenceObject::timeToY(0, 1000);
    SequenceObject::_objectSpeed = c.stored;
    EXPECT_FLOAT_EQ(SequenceObject::speedRate(), SequenceObject::SPEED_TABLE[c.used]) << c.stored;
    EXPECT_FLOAT_EQ(SequenceObject::timeToY(0, 1000), expected) << c.stored;
  }
}

TEST_F(Geometry, VisibleWindowExcludesBothEnds) {
  SequenceObject::_objectSpeed = 3;  // 1 unit per ms: y = ahead + 162
  // The window runs from -200 to 3072 with both ends outside: -362 + 162 = -200 is hidden and -199
  // is shown, 3071 is shown and 3072 is hidden.
  struct Case {
    int64_t ahead;
    bool visible;
  } cases[] = {{-362, false}, {-361, true}, {2909, true}, {2910, false}, {0, true}};
  for (const Case& c : cases) EXPECT_EQ(SequenceObject::isVisibleTime(1000, 1000 + c.ahead), c.visible) << c.ahead;

  SequenceObject::_objectSpeed = 2;
  EXPECT_FALSE(SequenceObject::isVisibleTime(0, 3650));
  EXPECT_FALSE(SequenceObject::isVisibleTime(455, 0));
  EXPECT_TRUE(SequenceObject::isVisibleTime(450, 0));
  // A null event counts as not visible.
  EXPECT_FALSE(SequenceObject::isVisibleTimeSequence(0, nullptr));
}

TEST_F(Geometry, LanesAndLinePositions) {
  const float centres[] = {96, 224, 352, 480, 608, 736, 864};
  for (int key = 0; key < 7; ++key) EXPECT_FLOAT_EQ(SequenceObject::keyToX(key), centres[key]);

  auto chart = makeChart({event("bar", 1000), event("beat", 1000)},
                         {note(1000, 9), noteOff(1000, 13, 0), note(1000, 6)});
  const auto& common = **chart->getCommonEvenList();
  // Bar and beat lines belong to no lane and sit at 480, the centre of lane 3.
  EXPECT_FLOAT_EQ(SequenceObject::seqToPosition(0, &common[0]).x, 480);
  EXPECT_FLOAT_EQ(SequenceObject::seqToPosition(0, &common[1]).x, 480);
  EXPECT_FLOAT_EQ(SequenceObject::seqToPosition(0, &eventAt(chart, 1, 0)).x, 352);  // key 9: lane 2
  EXPECT_FLOAT_EQ(SequenceObject::seqToPosition(0, &eventAt(chart, 1, 1)).x, 864);  // key 13: lane 6
  EXPECT_FLOAT_EQ(SequenceObject::seqToPosition(0, &eventAt(chart, 1, 2)).y, 962);
}

TEST_F(Geometry, FadeByDistanceFromTheFarEnd) {
  SequenceObject::_objectSpeed = 3;
  SequenceObject::setJudgeLinePos(0);  // y = time - now
  auto chart = makeChart({event("bar", 0)}, {note(0, 0)});
  sequence_t* bar = &(**chart->getCommonEvenList())[0];
  BarLine* line = BarLine::create();
  line->setSequence(bar);
  // Alpha is the square of (3072 - y) / 1536, held between 0 and 1. At 2304 the ratio is 0.5, so
  // alpha is 0.25, and 0.25 * 255 = 63.75 is cut to 63, not rounded.
  struct Case {
    int64_t y;
    float alpha;
    int opacity;
  } cases[] = {{1536, 1.0f, 255}, {2304, 0.25f, 63}, {3072, 0.0f, 0}, {4000, 0.0f, 0},
               {100, 1.0f, 255},  {-150, 1.0f, 255}, {2688, 0.0625f, 15}};
  for (const Case& c : cases) {
    line->update(-c.y);
    EXPECT_FLOAT_EQ(line->getAlpha(), c.alpha) << c.y;
    EXPECT_EQ(line->getOpacity(), c.opacity) << c.y;
    EXPECT_FLOAT_EQ(line->getPositionY(), static_cast<float>(c.y));
    EXPECT_FLOAT_EQ(line->engine::Node::getPositionX(), 480);
  }
}

TEST_F(Geometry, SpriteRepeatStretchesEveryDescendantButTheNode) {
  engine::Node* body = engine::LayoutReader::createNode("note/long.csb");
  ASSERT_NE(body, nullptr);
  // The new height must reach nested children too: "edge" is a child of "body". The node passed in
  // keeps its own height of 1.
  SequenceObject::setSpriteRepeat(body, 700);
  EXPECT_FLOAT_EQ(body->getContentSize().height, 1);
  engine::Node* sprite = body->getChildByName("body");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), engine::Size(96, 700));
  EXPECT_EQ(dynamic_cast<engine::Sprite*>(sprite)->getTextureRect().size.height, 700);
  EXPECT_EQ(sprite->getChildByName("edge")->getContentSize(), engine::Size(8, 700));
  SequenceObject::setSpriteRepeat(nullptr, 1);
}

TEST_F(Geometry, TouchIsSwitchedOffInLoadedPictures) {
  engine::Node* picture = engine::LayoutReader::createNode("note/single.csb");
  ASSERT_NE(picture, nullptr);
  auto* button = dynamic_cast<engine::Widget*>(picture->getChildByName("btnHit"));
  ASSERT_NE(button, nullptr);
  // Touch has to be on beforehand, or the check after the call would prove nothing.
  ASSERT_TRUE(button->isTouchEnabled());
  SequenceObject::setTouchdisabled(picture);
  EXPECT_FALSE(button->isTouchEnabled());
  SequenceObject::setTouchdisabled(nullptr);
}

}  // namespace
