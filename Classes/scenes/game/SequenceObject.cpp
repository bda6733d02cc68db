// SequenceObject.cpp: time-to-road mapping, fade, visibility window and layout helpers.
#include "scenes/game/SequenceObject.h"

#include <algorithm>

#include "base/Sprite.h"
#include "layout/Timeline.h"
#include "platform/Utils.h"
#include "scenes/game/PlayFieldSource.h"
#include "ui/Widget.h"

// Turns an event's time into a place on the road: its distance ahead of the clock times the scroll
// speed, measured from the judge line. The static functions do the mapping; update then has
// calcPosition store position and opacity, and updatePosition write them to the node. The values
// below are shared by all objects, so changing one shifts every attached object at its next
// update.
float SequenceObject::JUDGE_LINE_POS = PlayFieldGeometry::DEFAULT_JUDGE_LINE_POS;
int SequenceObject::DISP_OFFSET = 0;
int SequenceObject::VISUAL_OFFSET = 0;
int SequenceObject::_objectSpeed = 2;

// The pictures are children of this node, so without cascading the fade set in updatePosition
// would not reach them.
SequenceObject::SequenceObject() { setCascadeOpacityEnabled(true); }

float SequenceObject::speedRate() {
  // The stored setting accepts any integer; a table index must stay inside the table.
  return SPEED_TABLE[std::clamp(_objectSpeed, 0, SPEED_COUNT - 1)];
}

// The difference is taken in 64 bits and only then made a float, so a large clock value costs no
// precision. With both offsets 0 and _objectSpeed 2 (table entry 80), an event 1000 ms ahead lies
// 1000 * 80 / 100 = 800 units beyond the judge line.
float SequenceObject::timeToY(int64_t now, int64_t t) {
  const float ahead = static_cast<float>(t + VISUAL_OFFSET - now);
  return static_cast<float>(ahead * speedRate() / 100.0 + JUDGE_LINE_POS - DISP_OFFSET);
}

bool SequenceObject::isVisibleTime(int64_t now, int64_t t) {
  const float y = timeToY(now, t);
  return VISIBLE_NEAR < y && y < VISIBLE_FAR;
}

bool SequenceObject::isVisibleTimeSequence(int64_t now, const sequence_t* event) {
  return event && isVisibleTime(now, SequenceData::valueOf(*event, SEQ_VALUE_TIME));
}

float SequenceObject::keyToX(int key) { return PlayFieldGeometry::laneCentreX(key); }

// The event must not be null here, unlike in isVisibleTimeSequence.
engine::Vec2 SequenceObject::seqToPosition(int64_t now, const sequence_t* event) {
  const float y = timeToY(now, SequenceData::valueOf(*event, SEQ_VALUE_TIME));
  float x = PlayFieldGeometry::ROAD_CENTRE_X;
  if (event->type == SEQ_TYPE_NOTE || event->type == SEQ_TYPE_NOTE_OFF) {
    x = keyToX(SequenceData::valueOf(*event, SEQ_VALUE_KEY) % PlayFieldGeometry::LANE_COUNT);
  }
  return {x, y};
}

void SequenceObject::setJudgeLinePos(float pos) { JUDGE_LINE_POS = pos; }

void SequenceObject::setSpriteRepeat(engine::Node* node, float height) {
  if (!node) return;
  // A sprite's taller texture rectangle repeats its picture along the body.
  for (engine::Node* child : node->getChildren()) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
      engine::Rect rect = sprite->getTextureRect();
      rect.size.height = height;
      sprite->setTextureRect(rect);
      // A rectangle side of 0 means the whole picture: a body of no length must draw nothing.
      if (height <= 0.0f) sprite->setContentSize(engine::Size(sprite->getContentSize().width, 0.0f));
    } else {
      child->setContentSize(engine::Size(child->getContentSize().width, height));
    }
    setSpriteRepeat(child, height);
  }
}

void SequenceObject::setTouchdisabled(engine::Node* node) {
  if (!node) return;
  if (auto* widget = dynamic_cast<engine::Widget*>(node)) widget->setTouchEnabled(false);
  for (engine::Node* child : node->getChildren()) setTouchdisabled(child);
}

engine::Node* SequenceObject::addHiddenPicture(engine::Node* parent, const std::string& file,
                                               engine::Timeline** animation) {
  engine::Timeline* timeline = nullptr;
  engine::Node* picture = Utils::createCSNodeWithTimeline(file, &timeline);
  // Written before the null check, so the caller's pointer is also set when the layout fails to
  // load.
  if (animation) *animation = timeline;
  if (!picture) return nullptr;
  if (timeline) timeline->gotoFrameAndPause(0);
  setTouchdisabled(picture);
  picture->setVisible(false);
  parent->addChild(picture);
  return picture;
}

void SequenceObject::setSequence(sequence_t* event) { _sequence = event; }

// A detached object keeps its last place and opacity: calcPosition returns early and
// updatePosition writes the old values again.
void SequenceObject::update(int64_t now) {
  _lastUpdateTime = now;
  calcPosition(now);
  updatePosition();
}

bool SequenceObject::isUse() { return _sequence && isVisibleTimeSequence(currentTime(), _sequence); }

// Only stores the scale, which updatePosition later applies to this object, not to node. An axis
// with zero content size keeps its former scale, which avoids a division by zero.
void SequenceObject::setSize(engine::Node* node, const engine::Size& size) {
  if (!node) return;
  const engine::Size& content = node->getContentSize();
  if (content.width != 0.0f) _scaleX = size.width / content.width;
  if (content.height != 0.0f) _scaleY = size.height / content.height;
}

void SequenceObject::calcPosition(int64_t now) {
  if (!_sequence) return;
  _position = seqToPosition(now, _sequence);
  // Clamped before squaring, because a negative value from beyond VISIBLE_FAR would square into a
  // visible one. Halfway through the fade, 0.5 becomes 0.25, which updatePosition truncates to
  // opacity 63.
  const float fade = std::max(std::min((VISIBLE_FAR - _position.y) / FADE_LENGTH, 1.0f), 0.0f);
  _alpha = static_cast<float>(static_cast<double>(fade) * fade);
}

void SequenceObject::updatePosition() {
  setScale(_scaleX, _scaleY);
  setPosition(_position);
  setOpacity(static_cast<uint8_t>(static_cast<unsigned>(_alpha * 255)));
}

int64_t SequenceObject::currentTime() const { return _play ? _play->getCurrentTime() : _lastUpdateTime; }

engine::Node* SequenceObject::loadLayout(const std::string& file, engine::Timeline** timeline) {
  engine::Node* node = Utils::createCSNodeWithTimeline(file, timeline);
  if (!node) return engine::Node::create();  // the reader has logged why
  return node;
}

void SequenceObject::addLinePicture(const std::string& file, engine::Timeline** animation) {
  engine::Node* picture = loadLayout(file, animation);
  // The animation argument itself must not be null. A timeline of zero length has nothing to loop,
  // so it is held on frame 0.
  if (*animation) {
    if ((*animation)->getDuration() > 0) {
      (*animation)->gotoFrameAndPlay(0, true);
    } else {
      (*animation)->gotoFrameAndPause(0);
    }
  }
  picture->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  addChild(picture);
  setTouchdisabled(picture);
}
