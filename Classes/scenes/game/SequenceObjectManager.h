// SequenceObjectManager.h: the fixed pools of play-field objects, the judge line, and the per-frame attach and move.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "base/Node.h"
#include "scenes/game/SequenceData.h"

class PlayFieldSource;
class SequenceObject;

// One per play, under the road container above the lanes. Every object is made
// in init and reused; nothing is allocated per frame. Main thread only.
class SequenceObjectManager : public engine::Node {
 public:
  using ObjectList = std::deque<SequenceObject*>;  // children; the scene graph owns them

  static constexpr size_t NOTE_POOL_SIZE = 100;
  static constexpr size_t NOTE_OFF_POOL_SIZE = 100;
  static constexpr size_t BAR_POOL_SIZE = 10;
  static constexpr size_t BEAT_POOL_SIZE = 50;
  static constexpr int32_t FLAG_ATTACHED = 1;        // event flag: it got an object once
  static constexpr int64_t NEAREST_LIMIT_MS = 10000;  // getNearnestSequence looks no farther

  // play gives the clock and the played event list; it must outlive the manager.
  static SequenceObjectManager* create(PlayFieldSource* play);
  // The judge line and all pools, in drawing order, shown as the player settings
  // say (judge line, bar lines); also takes the display offset from them.
  bool init() override;

  // Attaches newly visible events to free objects, then moves every object.
  // now: play time in ms; difficulty: the DIFFICULTY being played.
  void update(int64_t now, const std::shared_ptr<SequenceData>& chart, int difficulty);

  ObjectList* getObjectList(int type);            // null for types without a pool
  SequenceObject* getUnusedObject(int type);      // first free object in pool order, or null
  SequenceObject* searchObject(const sequence_t* event);  // the object showing that very event, or null

  // The event of the played list a touch at pos is aimed at: nearest in time
  // among the lanes that hitTestPos accepts, within NEAREST_LIMIT_MS; of two
  // equally near, a later one wins only in the lane under the touch. Null for none.
  sequence_t* getNearnestSequence(int64_t now, int type, const engine::Vec2& pos, bool skipLooseNote,
                                  bool skipJudged);

  void reset();  // detaches every object

  engine::Node* getJudgeLine() const { return _judgeLine; }
  bool isBarLineVisible() const { return _barLineVisible; }

 private:
  static constexpr int POOL_TYPES = 6;  // SEQ_TYPE values 0..5

  SequenceObjectManager() = default;
  template <class T>
  void fillPool(SEQ_TYPE type, size_t count);
  void attachEvents(int64_t now, SequenceData::EventList* events);
  void moveObjects(int64_t now);

  PlayFieldSource* _play = nullptr;
  std::array<ObjectList, POOL_TYPES> _pools;  // by SEQ_TYPE; none and tempo stay empty
  engine::Node* _judgeLine = nullptr;
  bool _barLineVisible = true;
};
