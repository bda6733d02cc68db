// JudgeField.h: what the judge asks of the play field: the note a touch is aimed
// at, and where each verdict is shown (the note's object, lane light, hit effect,
// combo and score, combo milestones). Main thread only.
#pragma once

#include <cstdint>

#include "base/Vec2.h"
#include "scenes/game/HitRecord.h"
#include "scenes/game/SequenceData.h"

class JudgeField {
 public:
  virtual ~JudgeField() = default;

  // The event of that type nearest in time to now (within 10000 ms) among those
  // whose lane the touch at pos may hit; ties go to the lane under the touch.
  virtual sequence_t* getNearnestSequence(int64_t now, SEQ_TYPE type, const engine::Vec2& pos,
                                          bool skipLoose, bool skipJudged) = 0;

  // The presentation side; a field without pictures ignores all of it.
  virtual void showJudge(sequence_t* /*event*/, JUDGE /*grade*/, bool /*showHit*/) {}  // the event's object
  virtual void openLane(int /*key*/) {}
  virtual void playEffect(int /*key*/, JUDGE /*grade*/, bool /*isLongHead*/) {}
  virtual void setCombo(int /*combo*/) {}           // display and combo milestones
  virtual void setScore(int64_t /*score*/) {}
  virtual void showHitError(const hit_record_t& /*hit*/) {}  // a tap's verdict and error, after showJudge
};
