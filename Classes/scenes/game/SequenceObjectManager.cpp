// SequenceObjectManager.cpp: pool set-up, the per-frame attach and move, and the object and note searches.
#include "scenes/game/SequenceObjectManager.h"

#include <cstdlib>

#include "data/PlayerSettings.h"
#include "platform/Utils.h"
#include "scenes/game/BarLine.h"
#include "scenes/game/BeatLine.h"
#include "scenes/game/Judge.h"
#include "scenes/game/Note.h"
#include "scenes/game/NoteOff.h"
#include "scenes/game/PlayFieldGeometry.h"
#include "scenes/game/PlayFieldSource.h"

namespace {

// Shows a chart through a fixed set of reusable objects, one pool per drawable event type. After
// init has filled the pools, each update gives newly visible events a free object and then moves
// all objects by the play clock. An object counts as free once its isUse turns false, so nothing
// is handed back explicitly. The link between the two sides is the event's attached flag and the
// object's event pointer; touch searches read the played event list directly and do not depend on
// the pools.
bool hasPool(int type) {
  return type == SEQ_TYPE_NOTE || type == SEQ_TYPE_NOTE_OFF || type == SEQ_TYPE_BAR || type == SEQ_TYPE_BEAT;
}

bool isLine(int type) { return type == SEQ_TYPE_BAR || type == SEQ_TYPE_BEAT; }

}  // namespace

SequenceObjectManager* SequenceObjectManager::create(PlayFieldSource* play) {
  auto* manager = new SequenceObjectManager();
  // Set before init, because fillPool passes it on to every object it makes.
  manager->_play = play;
  return engine::finishCreate(manager, manager->init());
}

bool SequenceObjectManager::init() {
  if (!engine::Node::init()) return false;
  const PlayerSettings* settings = PlayerSettings::getInstance();
  _judgeLine = Utils::createCSNode("judge_line/judge_line.csb");
  if (!_judgeLine) _judgeLine = engine::Node::create();  // the reader logged it; drawn as nothing
  SequenceObject::setTouchdisabled(_judgeLine);
  addChild(_judgeLine);
  _judgeLine->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  // Placed without DISP_OFFSET, which shifts the events in timeToY but not the line itself.
  _judgeLine->setPosition(PlayFieldGeometry::ROAD_CENTRE_X, SequenceObject::JUDGE_LINE_POS);
  _judgeLine->setVisible(settings->getParam(PlayerSettings::VISIBLE_JUDGE_LINE) != 0);

  _barLineVisible = settings->getParam(PlayerSettings::VISIBLE_BAR_LINE) != 0;
  fillPool<BarLine>(SEQ_TYPE_BAR, BAR_POOL_SIZE);
  fillPool<BeatLine>(SEQ_TYPE_BEAT, BEAT_POOL_SIZE);
  fillPool<Note>(SEQ_TYPE_NOTE, NOTE_POOL_SIZE);
  fillPool<NoteOff>(SEQ_TYPE_NOTE_OFF, NOTE_OFF_POOL_SIZE);

  SequenceObject::DISP_OFFSET = settings->getParam(PlayerSettings::DISPLAY_OFFSET);
  return true;
}

template <class T>
void SequenceObjectManager::fillPool(SEQ_TYPE type, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    T* object = T::create();
    object->setPlaySource(_play);
    _pools[type].push_back(object);
    addChild(object);
    if (isLine(type)) object->setVisible(_barLineVisible);
  }
}

// Attaching comes before moving, so an object that has just received an event is placed in the
// same frame rather than drawn at its former position. The judge line is placed anew each time to
// follow changes of JUDGE_LINE_POS.
void SequenceObjectManager::update(int64_t now, const std::shared_ptr<SequenceData>& chart, int difficulty) {
  _judgeLine->setPosition(PlayFieldGeometry::ROAD_CENTRE_X, SequenceObject::JUDGE_LINE_POS);
  if (chart) {
    // Bars and beats first (the common track), then the played difficulty's notes.
    attachEvents(now, chart->getCommonEvenList()->get());
    attachEvents(now, chart->getEventList(difficulty)->get());
  }
  moveObjects(now);
}

void SequenceObjectManager::attachEvents(int64_t now, SequenceData::EventList* events) {
  if (!events) return;
  for (sequence_t& event : *events) {
    // The flag stays set after the object has moved on, so an event is attached at most once until
    // SequenceData::reset clears it. The loop skips instead of stopping at a far event, so it does
    // not rely on time order.
    if (event.flags & FLAG_ATTACHED) continue;
    if (!SequenceObject::isVisibleTime(now, SequenceData::valueOf(event, SEQ_VALUE_TIME))) continue;
    if (event.judge != JUDGE_NONE) continue;
    // An exhausted pool is not an error: the event is tried again next frame while it is visible.
    SequenceObject* object = getUnusedObject(event.type);
    if (!object) continue;
    event.flags |= FLAG_ATTACHED;
    object->setSequence(&event);
    object->setVisible(true);
  }
}

void SequenceObjectManager::moveObjects(int64_t now) {
  for (int type = 0; type < POOL_TYPES; ++type) {
    for (SequenceObject* object : _pools[type]) {
      object->update(now);
      object->setVisible(object->isUse());
      // Runs after the line above, which would otherwise show the lines again. Hidden lines still
      // occupy their pool objects, since isUse does not look at visibility.
      if (isLine(type) && !_barLineVisible) object->setVisible(false);
    }
  }
}

SequenceObjectManager::ObjectList* SequenceObjectManager::getObjectList(int type) {
  // The type is checked before it is used as an index, so a value outside the array gives null.
  return hasPool(type) ? &_pools[type] : nullptr;
}

SequenceObject* SequenceObjectManager::getUnusedObject(int type) {
  ObjectList* pool = getObjectList(type);
  if (!pool) return nullptr;
  for (SequenceObject* object : *pool) {
    if (!object->isUse()) return object;
  }
  return nullptr;
}

// Compares addresses, not contents. An object keeps its event after leaving the window, so it can
// still be found until it is reused or reset.
SequenceObject* SequenceObjectManager::searchObject(const sequence_t* event) {
  ObjectList* pool = event ? getObjectList(event->type) : nullptr;
  if (!pool) return nullptr;
  for (SequenceObject* object : *pool) {
    if (object->getSequence() == event) return object;
  }
  return nullptr;
}

sequence_t* SequenceObjectManager::getNearnestSequence(int64_t now, int type, const engine::Vec2& pos,
                                                       bool skipLooseNote, bool skipJudged) {
  std::shared_ptr<SequenceData::EventList>* list = _play ? _play->getSequenceEventList() : nullptr;
  if (!list || !*list) return nullptr;
  int64_t bestDistance = NEAREST_LIMIT_MS;
  sequence_t* chosen = nullptr;
  const int touchedLane = Judge::posToKey(pos);
  for (sequence_t& event : **list) {
    if (skipJudged && event.judge != JUDGE_NONE) continue;
    if (event.type != type) continue;
    if (skipLooseNote && SequenceData::isLooseNote(&event)) continue;
    const int lane = SequenceData::valueOf(event, SEQ_VALUE_KEY) % PlayFieldGeometry::LANE_COUNT;
    if (!Judge::hitTestPos(pos, lane)) continue;
    const int64_t distance = std::llabs(now - static_cast<int64_t>(SequenceData::valueOf(event, SEQ_VALUE_TIME)));
    // For notes at 1000 and 1100 and now at 1040, the distances are 40 and 60 and the first wins.
    // For two notes of the same time in lanes 2 and 3, both hit by a touch in lane 3, the tie goes
    // to lane 3. An event exactly NEAREST_LIMIT_MS away is taken only in the touched lane.
    if (distance < bestDistance) {
      chosen = &event;
      bestDistance = distance;
    } else if (distance == bestDistance && lane == touchedLane) {
      chosen = &event;
    }
  }
  return chosen;
}

// Clears only the objects' side. The events keep their attached flags, so showing the same chart
// again also needs SequenceData::reset.
void SequenceObjectManager::reset() {
  for (ObjectList& pool : _pools) {
    for (SequenceObject* object : pool) object->setSequence(nullptr);
  }
}
