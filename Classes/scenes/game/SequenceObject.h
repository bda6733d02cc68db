// SequenceObject.h: a pooled play-field object showing one chart event, placed and faded from the play clock.
#pragma once

#include <cstdint>
#include <string>

#include "base/Node.h"
#include "scenes/game/Judge.h"
#include "scenes/game/PlayFieldGeometry.h"
#include "scenes/game/SequenceData.h"

namespace engine {
class Timeline;
}

class PlayFieldSource;

// In road units (PlayFieldGeometry). Events approach the judge line from larger y.
class SequenceObject : public engine::Node {
 public:
  static constexpr float ROAD_WIDTH = PlayFieldGeometry::ROAD_WIDTH;
  static constexpr float ROAD_INNER_WIDTH = PlayFieldGeometry::ROAD_INNER_WIDTH;
  static constexpr float ROAD_HEIGHT = PlayFieldGeometry::ROAD_HEIGHT;  // far limit of long-note bodies
  static constexpr float VISIBLE_NEAR = -200.0f;                        // the visible window, both ends excluded
  static constexpr float VISIBLE_FAR = ROAD_HEIGHT;
  static constexpr float FADE_LENGTH = ROAD_HEIGHT / 2;  // fully opaque from VISIBLE_FAR - FADE_LENGTH on

  static constexpr int SPEED_COUNT = 11;
  // Scroll speeds in hundredths of a road unit per ms, indexed by _objectSpeed.
  static constexpr float SPEED_TABLE[SPEED_COUNT] = {40, 60, 80, 100, 120, 150, 200, 300, 400, 500, 800};

  // Shared by every object and set once per play.
  static float JUDGE_LINE_POS;  // y of the judge line; PlayFieldGeometry::DEFAULT_JUDGE_LINE_POS until set
  static int DISP_OFFSET;       // road units subtracted from every y
  static int VISUAL_OFFSET;     // ms every event is drawn later than its play time; drawing only
  static int _objectSpeed;      // index into SPEED_TABLE; any stored value is clamped to 0..10 where used

  // --- Geometry (times are ms of play time) ----------------------------------
  static float speedRate();  // SPEED_TABLE entry of the clamped _objectSpeed
  static float timeToY(int64_t now, int64_t t);
  static bool isVisibleTime(int64_t now, int64_t t);  // VISIBLE_NEAR < y < VISIBLE_FAR
  static bool isVisibleTimeSequence(int64_t now, const sequence_t* event);
  static float keyToX(int key);  // lane centre, PlayFieldGeometry::laneCentreX
  // Lane centre for notes and note_offs (key mod 7), the road's middle for lines.
  static engine::Vec2 seqToPosition(int64_t now, const sequence_t* event);
  static void setJudgeLinePos(float pos);

  // --- Layout helpers ----------------------------------------------------------
  // Gives every descendant of node (not node itself) the height: sprites through
  // their texture rectangle (the picture repeats), other nodes as content height.
  // A long-note body grows with its end.
  static void setSpriteRepeat(engine::Node* node, float height);
  // Switches touch off on every widget in the subtree, so pictures never swallow touches.
  static void setTouchdisabled(engine::Node* node);
  // Adds the layout `file` to parent hidden and untouchable, its timeline (through
  // animation, may be null) paused at frame 0. Null when the layout does not load.
  static engine::Node* addHiddenPicture(engine::Node* parent, const std::string& file, engine::Timeline** animation);

  // --- Per object ----------------------------------------------------------------
  // Where isUse reads the play clock; without one, the time of the last update is used.
  void setPlaySource(PlayFieldSource* play) { _play = play; }

  virtual SEQ_TYPE getType() const = 0;
  virtual void setSequence(sequence_t* event);  // null detaches
  virtual sequence_t* getSequence() const { return _sequence; }
  // Places the object for play time now. (Hides the node's frame update on purpose:
  // the manager drives objects with the play clock, not with frame time.)
  virtual void update(int64_t now);
  // Attached and inside the visible window at the current play time.
  virtual bool isUse();
  virtual void setSize(engine::Node* node, const engine::Size& size);
  virtual void setJudge(JUDGE grade, bool flag) {}
  // The computed y, before any clamp to the judge line (the node's own y may differ).
  virtual float getPositionY() const { return _position.y; }

  void calcPosition(int64_t now);
  void updatePosition();
  float getAlpha() const { return _alpha; }

 protected:
  SequenceObject();

  int64_t currentTime() const;
  // Loads a layout with its timeline running on it (playing from frame 0). A
  // missing or broken layout (logged by the reader) gives an empty node, drawn
  // as nothing, and no timeline.
  static engine::Node* loadLayout(const std::string& file, engine::Timeline** timeline);
  // A line's single picture: loaded, its animation looping from frame 0, centred, added.
  void addLinePicture(const std::string& file, engine::Timeline** animation);

 private:
  sequence_t* _sequence = nullptr;  // not owned; the chart outlives the play field
  float _scaleX = 1.0f;
  float _scaleY = 1.0f;
  engine::Vec2 _position;
  float _alpha = 1.0f;
  PlayFieldSource* _play = nullptr;
  int64_t _lastUpdateTime = 0;
};
