// Judge.h: verdicts on chart events: timing windows, lane tests, the road scale,
// and the per-frame judging of the touches of a play.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "base/Node.h"
#include "base/Vec2.h"
#include "input/Touch.h"
#include "scenes/game/HitRecord.h"

// Verdict on one event. Lower is better; verdicts are compared numerically.
enum JUDGE : int32_t {
  JUDGE_NONE = 0,  // not judged yet; from hitTestTime: no verdict now
  JUDGE_PERFECT = 1,
  JUDGE_GREAT = 2,
  JUDGE_GOOD = 3,
  JUDGE_MISS = 4,
};

class ConditionRate;
class JudgeField;
class JudgeSeManager;
struct sequence_t;

// The static tests need no play state: the object manager's nearest-note search
// uses them too. A Judge node collects the touches of one play between frames
// and turns them into verdicts once per frame. Main thread only.
class Judge : public engine::Node {
 public:
  // Timing windows in ms. The normal set judges taps; the light set judges
  // long-note releases, loose notes and notes passing unplayed.
  static constexpr int32_t JUDGE_RANGE_PERFECT = 42;
  static constexpr int32_t JUDGE_RANGE_GREAT = 85;
  static constexpr int32_t JUDGE_RANGE_GOOD = 128;
  static constexpr int32_t JUDGE_RANGE_MISS = 170;
  static constexpr int32_t JUDGE_RANGE_NOT_YET = 150;
  static constexpr int32_t JUDGE_RANGE_PERFECT_LIGHT = 84;
  static constexpr int32_t JUDGE_RANGE_GREAT_LIGHT = 120;
  static constexpr int32_t JUDGE_RANGE_GOOD_LIGHT = 160;
  static constexpr int32_t JUDGE_RANGE_NOT_YET_LIGHT = 160;

  static constexpr int ROAD_DEGREE_COUNT = 11;  // entries of the road tilt setting, 0..10

  // Horizontal scale of the lanes at the judge line for the current road tilt.
  // Read by the lane tests; written when a judge is built for a play.
  static float _degreeRate;

  // Scale for a road tilt setting; a stored value outside 0..10 is clamped.
  static float degreeRateOf(int roadDegree);

  // Verdict for a time difference; a and b are ms, callers pass (touch or
  // current time, event time). An event far ahead gets JUDGE_NONE, one far behind a miss.
  static JUDGE hitTestTime(int64_t a, int64_t b, bool light);

  // Whether a touch at design x may hit lane `key`.
  static bool hitTestPos(float x, int key);
  template <class Pos>
    requires requires(const Pos& p) { static_cast<float>(p.x); }
  static bool hitTestPos(const Pos& pos, int key) {
    return hitTestPos(static_cast<float>(pos.x), key);
  }

  // The lane 0..6 whose centre at the judge line is nearest; ties go to the lower lane.
  static int posToKey(float x);
  template <class Pos>
    requires requires(const Pos& p) { static_cast<float>(p.x); }
  static int posToKey(const Pos& pos) {
    return posToKey(static_cast<float>(pos.x));
  }

  // Centre of lane `key` at the judge line in design x, after the road's scale.
  static float laneX(int key);

  // ---- one play ------------------------------------------------------------------

  // One finger as the judge sees it.
  struct touch_info_t {
    engine::Vec2 pos;            // design coordinates; only x is used
    int32_t id = 0;              // the engine's touch id
    sequence_t* hold = nullptr;  // the long-note head this finger holds
    int64_t time = 0;            // play time when the finger went down (or up), ms
  };

  // What a play hands its judge.
  struct context_t {
    int noteNum = 0;                       // judgements of the played difficulty
    int roadDegree = 2;                    // road tilt setting 0..10 (clamped)
    std::function<int64_t()> currentTime;  // the play clock, ms
    // The play time (ms) of a touch's stamp (engine::Touch::stampNs). Null, or a touch
    // without a stamp: the touch takes the play clock when it is delivered.
    std::function<int64_t(int64_t stampNs)> playTimeAt;
    std::function<bool()> isPlaying;       // touches count only while this is true
    ConditionRate* conditionRate = nullptr;  // may be null
    JudgeSeManager* judgeSe = nullptr;       // may be null: no sounds
    // Told of every verdict once it is counted (a keysounded chart's note sounds); may be empty.
    std::function<void(const sequence_t& event, JUDGE grade)> onJudged;
  };

  static Judge* create(const context_t& context);
  bool init() override;  // counters to 0, note count, touch handlers registered on this node

  void reset();    // combo, counts and hits to 0
  void onPause();  // forgets every touch: holds are lost over a pause

  // The per-frame step: new touches, releases, the sweep of passing notes, the
  // frame's judge sounds. eventList: the played difficulty's list.
  void judge(int64_t now, JudgeField* manager, std::shared_ptr<std::deque<sequence_t>>* eventList);
  // Records one verdict and tells the field, the gauge and the counters.
  void setJudge(int32_t touchId, JudgeField* manager, sequence_t* event, JUDGE grade, bool showHit);

  bool isFullCombo() const;         // no miss; false for a play without notes
  bool isPerfectFullCombo() const;  // and every verdict perfect
  void aggregate(int32_t result);   // the figures and the hits to PlayData with this RESULT_TYPE

  // The touch handlers, as the dispatcher calls them.
  void onTouchesBegan(const std::vector<engine::Touch>& touches);
  void onTouchesMoved(const std::vector<engine::Touch>& touches);
  void onTouchesEnded(const std::vector<engine::Touch>& touches);
  void onTouchesCancelled(const std::vector<engine::Touch>& touches);

  int getMaxCombo() const { return maxCombo; }
  int getCombo() const { return combo; }
  int getNoteNum() const { return noteNum; }
  int getPerfectCount() const { return perfectCount; }
  int getGreatCount() const { return greatCount; }
  int getGoodCount() const { return goodCount; }
  int getMissCount() const { return missCount; }
  const std::deque<touch_info_t>& getActiveTouches() const { return activeTouches; }
  // Every tap that judged a note this play, in order. Releases, chain notes and notes
  // that passed unplayed carry no timing of a tap and are not in it.
  const std::vector<hit_record_t>& getHits() const { return _hits; }

 private:
  Judge() = default;
  bool playing() const { return !_context.isPlaying || _context.isPlaying(); }
  int64_t now() const { return _context.currentTime ? _context.currentTime() : 0; }
  int64_t touchTime(const engine::Touch& touch) const;
  void judgeNewTouches(JudgeField* manager);
  void judgeReleases(JudgeField* manager, std::deque<sequence_t>& events);
  void sweep(int64_t now, JudgeField* manager, std::deque<sequence_t>& events, JUDGE& seNormal, JUDGE& seLoose);
  void playFrameSounds(JUDGE seNormal, JUDGE seLoose);

  std::deque<touch_info_t> beganTouches;
  std::deque<touch_info_t> endedTouches;
  std::deque<touch_info_t> activeTouches;  // oldest first
  int maxCombo = 0;
  int combo = 0;
  int noteNum = 0;
  int perfectCount = 0;
  int greatCount = 0;
  int goodCount = 0;
  int missCount = 0;
  std::vector<hit_record_t> _hits;
  context_t _context;
};
