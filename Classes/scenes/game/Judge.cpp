// Judge.cpp: timing windows, lane tests, the road scale table, and the per-frame
// judging of a play's touches.
#include "scenes/game/Judge.h"

#include <algorithm>
#include <cmath>

#include "input/TouchAllAtOnceListener.h"
#include "input/TouchDispatcher.h"
#include "scenes/game/ConditionRate.h"
#include "scenes/game/JudgeField.h"
#include "scenes/game/JudgeSeManager.h"
#include "scenes/game/PlayData.h"
#include "scenes/game/PlayFieldGeometry.h"
#include "scenes/game/SequenceData.h"

namespace {

// Lane scale at the judge line for each road tilt (-65 deg .. -15 deg in 5 deg
// steps): the lane spread in perspective, n / 1040.
constexpr float kDegreeRates[Judge::ROAD_DEGREE_COUNT] = {
    790.0f / 1040.0f, 796.0f / 1040.0f, 800.0f / 1040.0f, 816.0f / 1040.0f,
    830.0f / 1040.0f, 840.0f / 1040.0f, 850.0f / 1040.0f, 864.0f / 1040.0f,
    880.0f / 1040.0f, 896.0f / 1040.0f, 910.0f / 1040.0f,
};

// Half-width of a lane's hit area; deliberately unscaled so tilted roads stay easy to hit.
constexpr float kHitHalfWidth = PlayFieldGeometry::LANE_WIDTH * 1.2f;

}  // namespace

// Holds until the first create, close to the 800 / 1040 = 0.769 of tilt setting 2. Being static,
// it is shared by every lane test, with or without a play.
float Judge::_degreeRate = 0.768f;

// Setting 2 gives 800 / 1040 = 0.769; a stored 12 is clamped to 10 and gives 910 / 1040 = 0.875.
float Judge::degreeRateOf(int roadDegree) {
  return kDegreeRates[std::clamp(roadDegree, 0, ROAD_DEGREE_COUNT - 1)];
}

JUDGE Judge::hitTestTime(int64_t a, int64_t b, bool light) {
  // Differences in double first: exact for any real play time, and no overflow.
  const float ahead = static_cast<float>(static_cast<double>(b) - static_cast<double>(a));
  // The limits are exclusive and the sign of ahead matters only outside them. With a = 1000, an
  // event at 1140 is a normal MISS but a light GOOD; one at 1200 is JUDGE_NONE in both sets, and
  // one at 800 is a MISS in both.
  const float d = std::fabs(ahead);
  if (light) {
    if (d < JUDGE_RANGE_PERFECT_LIGHT) return JUDGE_PERFECT;
    if (d < JUDGE_RANGE_GREAT_LIGHT) return JUDGE_GREAT;
    if (d < JUDGE_RANGE_GOOD_LIGHT) return JUDGE_GOOD;
    // The light GOOD window ends where "not yet" begins, both at 160, so this set never gives a
    // miss to an event that is still ahead.
    return ahead >= JUDGE_RANGE_NOT_YET_LIGHT ? JUDGE_NONE : JUDGE_MISS;
  }
  if (d < JUDGE_RANGE_PERFECT) return JUDGE_PERFECT;
  if (d < JUDGE_RANGE_GREAT) return JUDGE_GREAT;
  if (d < JUDGE_RANGE_GOOD) return JUDGE_GOOD;
  if (d < JUDGE_RANGE_MISS) return JUDGE_MISS;
  return ahead >= JUDGE_RANGE_NOT_YET ? JUDGE_NONE : JUDGE_MISS;
}

// Scales the distance from the road centre, not x itself: at a rate of 0.769 a lane centre 100 to
// the right ends up 76.9 to the right.
float Judge::laneX(int key) {
  constexpr float centre = PlayFieldGeometry::ROAD_CENTRE_X;
  return centre + (PlayFieldGeometry::laneCentreX(key) - centre) * _degreeRate;
}

bool Judge::hitTestPos(float x, int key) { return std::fabs(x - laneX(key)) < kHitHalfWidth; }

// There is no "outside": a touch beside the road still gets the outermost lane on that side.
// Callers that need a limit use hitTestPos.
int Judge::posToKey(float x) {
  int best = 0;
  float bestDistance = 9999.0f;
  for (int key = 0; key < PlayFieldGeometry::LANE_COUNT; ++key) {
    const float distance = std::fabs(laneX(key) - x);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = key;
    }
  }
  return best;
}

// ---- one play ----------------------------------------------------------------------

namespace {

constexpr int kSoundedFlag = 2;  // sequence_t::flags: the verdict's sound is accounted

int32_t timeOf(const sequence_t& event) { return SequenceData::valueOf(event, SEQ_VALUE_TIME); }
int32_t keyOf(const sequence_t& event) { return SequenceData::valueOf(event, SEQ_VALUE_KEY); }
bool isNoteOrOff(const sequence_t& event) {
  return event.type == SEQ_TYPE_NOTE || event.type == SEQ_TYPE_NOTE_OFF;
}
// Callers dereference pair once this returns true.
bool isLongHead(const sequence_t& event) { return event.type == SEQ_TYPE_NOTE && event.pair != nullptr; }

}  // namespace

Judge* Judge::create(const context_t& context) {
  auto* judge = new Judge();
  judge->_context = context;
  // Changes the lane tests for the whole program, so the tilt of the judge created last applies.
  _degreeRate = degreeRateOf(context.roadDegree);
  // The context must be stored before init, which takes the note count from it.
  judge->reset();
  return engine::finishCreate(judge, judge->init());
}

bool Judge::init() {
  if (!engine::Node::init()) return false;
  maxCombo = 0;
  combo = 0;
  noteNum = 0;
  perfectCount = greatCount = goodCount = missCount = 0;
  noteNum = _context.noteNum;
  // The clamp matters: a negative count cast to size_t would ask for a huge block.
  _hits.reserve(static_cast<size_t>(std::max(0, noteNum)));  // no growth during the play
  auto* listener = engine::TouchAllAtOnceListener::create();
  listener->onTouchesBegan = [this](const std::vector<engine::Touch>& t) { onTouchesBegan(t); };
  listener->onTouchesMoved = [this](const std::vector<engine::Touch>& t) { onTouchesMoved(t); };
  listener->onTouchesEnded = [this](const std::vector<engine::Touch>& t) { onTouchesEnded(t); };
  listener->onTouchesCancelled = [this](const std::vector<engine::Touch>& t) { onTouchesCancelled(t); };
  engine::TouchDispatcher::getInstance()->addListener(listener, this);
  return true;
}

void Judge::reset() {
  combo = 0;
  perfectCount = greatCount = goodCount = missCount = 0;
  _hits.clear();
}

// The handlers ignore touches while the play is stopped, so a finger lifted during the pause would
// otherwise stay in activeTouches and go on catching chain notes.
void Judge::onPause() {
  beganTouches.clear();
  endedTouches.clear();
  activeTouches.clear();
}

int64_t Judge::touchTime(const engine::Touch& touch) const {
  return touch.stampNs != 0 && _context.playTimeAt ? _context.playTimeAt(touch.stampNs) : now();
}

// Each finger is entered twice: in beganTouches for the next judge call only, and in activeTouches
// until it lifts. The equal id and time let judgeNewTouches find the second entry again.
void Judge::onTouchesBegan(const std::vector<engine::Touch>& touches) {
  if (!playing()) return;
  for (const auto& touch : touches) {
    touch_info_t info{engine::Vec2(touch.x, touch.y), touch.id, nullptr, touchTime(touch)};
    beganTouches.push_back(info);
    activeTouches.push_back(info);
  }
}

void Judge::onTouchesMoved(const std::vector<engine::Touch>& touches) {
  if (!playing()) return;
  for (const auto& touch : touches) {
    for (auto& active : activeTouches) {
      // Only the position changes; time stays the moment the finger went down.
      if (active.id == touch.id) active.pos = engine::Vec2(touch.x, touch.y);
    }
  }
}

void Judge::onTouchesEnded(const std::vector<engine::Touch>& touches) {
  if (!playing()) return;
  for (const auto& touch : touches) {
    touch_info_t ended{engine::Vec2(touch.x, touch.y), touch.id, nullptr, touchTime(touch)};
    // One id can have several entries, for example when an end arrived while the play was stopped
    // and was ignored. Without a held note among them, the oldest is removed.
    std::vector<size_t> same;
    for (size_t i = 0; i < activeTouches.size(); ++i) {
      if (activeTouches[i].id == touch.id) same.push_back(i);
    }
    std::stable_sort(same.begin(), same.end(),
                     [this](size_t a, size_t b) { return activeTouches[a].time < activeTouches[b].time; });
    if (!same.empty()) {
      // The finger's latest entry that still holds a note of its own ends the hold.
      size_t picked = same.front();
      bool holding = false;
      for (size_t index : same) {
        const sequence_t* hold = activeTouches[index].hold;
        // sweep may have given the note to another finger and changed its touchId; the lift of the
        // first finger then must not end the hold.
        if (hold && hold->touchId == touch.id) {
          picked = index;
          holding = true;
        }
      }
      if (holding) ended.hold = activeTouches[picked].hold;
      activeTouches.erase(activeTouches.begin() + static_cast<std::ptrdiff_t>(picked));
    }
    endedTouches.push_back(ended);
  }
}

// Nothing goes into endedTouches, so a cancelled finger gets no release verdict; an end it was
// holding is left to sweep or to another finger.
void Judge::onTouchesCancelled(const std::vector<engine::Touch>& touches) {
  if (!playing()) return;
  for (const auto& touch : touches) {
    auto oldest = activeTouches.end();
    for (auto it = activeTouches.begin(); it != activeTouches.end(); ++it) {
      if (it->id == touch.id && (oldest == activeTouches.end() || it->time < oldest->time)) oldest = it;
    }
    if (oldest != activeTouches.end()) activeTouches.erase(oldest);
  }
}

void Judge::judge(int64_t nowMs, JudgeField* manager, std::shared_ptr<std::deque<sequence_t>>* eventList) {
  JUDGE seNormal = JUDGE_MISS;
  JUDGE seLoose = JUDGE_MISS;
  if (eventList && *eventList) {
    // Touches go before the sweep because they carry their own times. For a note at 1000, a tap at
    // 1100 seen in a frame at 1165 is GOOD; the sweep first would have missed the note, being 165
    // ms past.
    judgeNewTouches(manager);
    judgeReleases(manager, **eventList);
    sweep(nowMs, manager, **eventList, seNormal, seLoose);
    playFrameSounds(seNormal, seLoose);
  }
  // Cleared even without an event list, so a touch is never judged in a later frame.
  beganTouches.clear();
  endedTouches.clear();
}

void Judge::judgeNewTouches(JudgeField* manager) {
  for (auto& touch : beganTouches) {
    int key = posToKey(touch.pos);
    // The first search skips loose notes, the second allows them. If the loose one wins below, the
    // tap judges nothing, which keeps a finger meant for a chain note from using up a tap note in
    // another lane.
    sequence_t* s1 = manager ? manager->getNearnestSequence(touch.time, SEQ_TYPE_NOTE, touch.pos, true, true) : nullptr;
    sequence_t* s2 = manager ? manager->getNearnestSequence(touch.time, SEQ_TYPE_NOTE, touch.pos, false, true) : nullptr;
    sequence_t* s = s1;
    if (s1 && s2 && s2 != s1 && keyOf(*s1) != key) {
      // Of two candidates in different lanes, the one whose lane (unscaled) is nearer the
      // finger; a tie goes to s2.
      const float d1 = std::fabs(touch.pos.x - PlayFieldGeometry::laneCentreX(keyOf(*s1)));
      const float d2 = std::fabs(touch.pos.x - PlayFieldGeometry::laneCentreX(keyOf(*s2)));
      s = d1 >= d2 ? s2 : s1;
    }
    if (s && s->judge == JUDGE_NONE && !SequenceData::isLooseNote(s)) {
      const JUDGE grade = hitTestTime(touch.time, timeOf(*s), false);
      // A tap 170 ms or more early gives no verdict and leaves the note open for a later tap; one
      // 128 to 169 ms early is a MISS.
      if (grade != JUDGE_NONE) {
        setJudge(touch.id, manager, s, grade, true);
        // Negative is early: a tap at 988 on a note at 1000 records -12.
        const hit_record_t hit{grade, static_cast<int32_t>(touch.time - timeOf(*s))};
        _hits.push_back(hit);
        if (manager) manager->showHitError(hit);
        touch.hold = isLongHead(*s) ? s : nullptr;
        // onTouchesEnded reads the hold from activeTouches, so setting it on the beganTouches
        // entry alone would lose the release.
        for (auto& active : activeTouches) {
          if (active.time == touch.time && active.id == touch.id) active.hold = touch.hold;
        }
        key = keyOf(*s);
      }
    }
    if (manager) manager->openLane(key);  // every new touch lights a lane
  }
}

void Judge::judgeReleases(JudgeField* manager, std::deque<sequence_t>& events) {
  for (const auto& touch : endedTouches) {
    if (!touch.hold) continue;
    // Only the address is compared, so a head that has left the list ends the search without being
    // read here.
    const auto found = std::find_if(events.begin(), events.end(),
                                    [&](const sequence_t& event) { return &event == touch.hold; });
    if (found == events.end()) continue;
    sequence_t* off = found->pair;
    if (!off || off->judge != JUDGE_NONE) continue;
    JUDGE grade = hitTestTime(touch.time, timeOf(*off), true);
    // Letting go far too early is a miss, not "no verdict yet": for an end at 2000, a release at
    // 1900 is GREAT and one at 1800 becomes MISS.
    if (grade == JUDGE_NONE) grade = JUDGE_MISS;
    setJudge(touch.id, manager, off, grade, true);
  }
}

void Judge::sweep(int64_t nowMs, JudgeField* manager, std::deque<sequence_t>& events, JUDGE& seNormal,
                  JUDGE& seLoose) {
  for (auto& event : events) {
    if (!isNoteOrOff(event)) continue;
    // A finger that slides into the lane during a hold takes the hold over.
    if (isLongHead(event) && nowMs >= timeOf(event) && timeOf(*event.pair) >= nowMs &&
        event.pair->judge == JUDGE_NONE) {
      // With several fingers in the lane the last entry, normally the newest, owns the hold, since
      // touchId is overwritten each time.
      for (auto& active : activeTouches) {
        if (posToKey(active.pos) == keyOf(event)) {
          active.hold = &event;
          event.touchId = active.id;
        }
      }
    }
    const bool loose = SequenceData::isLooseNote(&event) ||
                       (event.type == SEQ_TYPE_NOTE_OFF && SequenceData::isLooseNoteOff(&event));
    if (event.judge == JUDGE_NONE) {
      const JUDGE grade = hitTestTime(nowMs, timeOf(event), true);
      // Reached 160 ms after the event. The touch id -1 marks a verdict without a finger.
      if (grade == JUDGE_MISS) {
        setJudge(-1, manager, &event, JUDGE_MISS, false);
      } else if (loose && (grade == JUDGE_PERFECT || grade == JUDGE_GREAT)) {
        for (const auto& active : activeTouches) {
          if (hitTestPos(active.pos, keyOf(event))) {
            setJudge(active.id, manager, &event, JUDGE_PERFECT, true);
            break;
          }
        }
      }
    }
    if (event.judge != JUDGE_NONE && (event.flags & kSoundedFlag) == 0) {
      if (loose && nowMs < timeOf(event)) continue;  // a chain note sounds when its time comes
      event.flags |= kSoundedFlag;
      JUDGE& slot = loose ? seLoose : seNormal;
      // Lower is better, so a PERFECT and a GREAT in one frame sound once, as PERFECT. A slot left
      // at JUDGE_MISS plays nothing.
      slot = std::min(slot, event.judge);
    }
  }
}

void Judge::playFrameSounds(JUDGE seNormal, JUDGE seLoose) {
  if (!_context.judgeSe) return;
  if (seNormal < JUDGE_MISS) _context.judgeSe->play(seNormal, JudgeSeManager::JUDGE_SE_NOTE_NORMAL);
  // When both kinds use the same sound set, a second sound in the same frame would only double the
  // first.
  if (_context.judgeSe->isSameSet() && seNormal < JUDGE_MISS) return;
  if (seLoose < JUDGE_MISS) _context.judgeSe->play(seLoose, JudgeSeManager::JUDGE_SE_NOTE_CHAIN);
}

// The verdict is stored before anything else is told of it. A missed head handles its end first,
// in the nested call, so the end's counts, score and callbacks come before the head's and a fully
// missed long note adds 2 to missCount.
void Judge::setJudge(int32_t touchId, JudgeField* manager, sequence_t* event, JUDGE grade, bool showHit) {
  event->touchId = touchId;
  event->judge = grade;
  if (manager) manager->showJudge(event, grade, showHit);
  if (isLongHead(*event) && grade == JUDGE_MISS) {
    // A missed head misses its end too; an end already judged keeps its verdict (never counted twice).
    if (event->pair->judge == JUDGE_NONE) setJudge(touchId, manager, event->pair, JUDGE_MISS, showHit);
    ++missCount;
    combo = 0;
  } else {
    switch (grade) {
      case JUDGE_PERFECT: ++perfectCount; ++combo; break;
      case JUDGE_GREAT: ++greatCount; ++combo; break;
      case JUDGE_GOOD: ++goodCount; ++combo; break;
      case JUDGE_MISS: ++missCount; combo = 0; break;
      case JUDGE_NONE: ++combo; break;
    }
  }
  maxCombo = std::max(maxCombo, combo);
  // Worked out anew from all counts, not added up, so the counters must be updated before this
  // line.
  const int64_t score = PlayData::calcScore(noteNum, perfectCount, greatCount, goodCount, missCount);
  if (manager) {
    manager->setCombo(combo);
    manager->setScore(score);
    manager->playEffect(keyOf(*event), grade, isLongHead(*event));
  }
  if (_context.conditionRate) _context.conditionRate->addJudge(grade);
  if (_context.onJudged) _context.onJudged(*event, grade);
}

// A miss resets combo, so maxCombo reaches noteNum only in an unbroken run: with 500 judgements
// and a miss on the 300th, it ends at 299.
bool Judge::isFullCombo() const { return noteNum > 0 && maxCombo >= noteNum; }

bool Judge::isPerfectFullCombo() const { return isFullCombo() && perfectCount >= noteNum; }

// The cast is unchecked, so the caller must pass a valid RESULT_TYPE value.
void Judge::aggregate(int32_t result) {
  PlayData::getInstance()->setResult(static_cast<RESULT_TYPE>(result), noteNum, perfectCount, greatCount,
                                     goodCount, missCount, maxCombo);
  PlayData::getInstance()->setHits(_hits);
}
