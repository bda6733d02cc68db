// Note.cpp: head pictures by kind, the judge-line clamp, the long-note body and the hit animations.
#include "scenes/game/Note.h"

#include "layout/Timeline.h"

Note* Note::create() {
  auto* note = new Note();
  return engine::finishCreate(note, note->init());
}

bool Note::init() {
  if (!SequenceObject::init()) return false;
  for (const char* kind : KINDS) {
    engine::Timeline* animation = nullptr;
    engine::Node* picture = loadLayout(std::string("note/") + kind + ".csb", &animation);
    setTouchdisabled(picture);
    _pictures[kind] = picture;
    _animations[kind] = animation;
    addChild(picture);
    if (animation) animation->gotoFrameAndPause(0);
    picture->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    picture->setVisible(false);
  }
  _pictures[KIND_LONG]->setAnchorPoint(engine::Vec2(0.5f, 0.0f));  // the body grows upward from the head
  return true;
}

engine::Node* Note::getPicture(const std::string& kind) const {
  auto it = _pictures.find(kind);
  return it == _pictures.end() ? nullptr : it->second;
}

const char* Note::headKind(const sequence_t* event, bool chain) {
  if (chain) return "chain";
  // The leftmost member of a same-time group has only a right neighbour.
  if (event->sameRight) return event->sameLeft ? "same_between" : "same_left";
  if (event->sameLeft) return "same_right";
  return "single";
}

void Note::showHead(const char* kind) {
  for (auto& [name, picture] : _pictures) {
    if (name.find(kind) == std::string::npos) continue;
    picture->setVisible(true);
    _currentAnimation = _animations[name];
    if (_currentAnimation) _currentAnimation->play("loop", true);
  }
}

void Note::hidePictures() {
  for (auto& [name, picture] : _pictures) picture->setVisible(false);
}

void Note::setSequence(sequence_t* event) {
  SequenceObject::setSequence(event);
  _currentAnimation = nullptr;
  hidePictures();
  if (!event) return;
  _judged = false;
  _isLong = event->pair != nullptr;
  _pictures[KIND_LONG]->setVisible(_isLong);
  showHead(headKind(event, SequenceData::isLooseNote(event)));
}

void Note::update(int64_t now) {
  sequence_t* event = getSequence();
  if (!event) return;
  SequenceObject::update(now);
  // A head that reached the judge line stays drawn on it until it is judged and its animation ends.
  if (getPositionY() < JUDGE_LINE_POS) setPositionY(JUDGE_LINE_POS);
  if (!_isLong) return;
  float y1 = seqToPosition(now, event).y;
  float y2 = seqToPosition(now, event->pair).y;
  if (y2 > ROAD_HEIGHT) y2 = ROAD_HEIGHT;
  if (y1 < JUDGE_LINE_POS) y1 = JUDGE_LINE_POS;
  if (y2 < JUDGE_LINE_POS) y2 = JUDGE_LINE_POS;
  setSpriteRepeat(_pictures[KIND_LONG], y2 - y1);
}

bool Note::isUse() {
  if (!_judged || !getSequence()) return SequenceObject::isUse();
  const bool animating = _currentAnimation && _currentAnimation->isPlaying();
  if (!_isLong) return animating;
  return animating || getSequence()->pair->judge == JUDGE_NONE;
}

const char* Note::judgeAnimation(JUDGE grade) {
  switch (grade) {
    case JUDGE_PERFECT:
    case JUDGE_GREAT:
    case JUDGE_GOOD: return "ok";
    case JUDGE_MISS: return "miss";
    default: return nullptr;
  }
}

void Note::playJudgeAnimation(const char* name) {
  if (!name || !_currentAnimation) return;
  // A skin without the animation would leave "loop" running and the object on
  // the judge line for good; stop instead so it is freed.
  if (_currentAnimation->isAnimationInfoExists(name)) {
    _currentAnimation->play(name, false);
  } else {
    _currentAnimation->pause();
  }
}

void Note::setJudge(JUDGE grade, bool /*flag*/) {
  playJudgeAnimation(judgeAnimation(grade));
  _judged = true;
}

void Note::endLongTone(JUDGE /*grade*/) { hide(); }

void Note::hide() {
  hidePictures();
  // A hidden object shows nothing more: its looping animation must not keep it in use.
  if (_currentAnimation) _currentAnimation->pause();
}
