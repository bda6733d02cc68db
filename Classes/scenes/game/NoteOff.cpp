// NoteOff.cpp: picture choice for long-note ends and the hand-over of the verdict to the head.
#include "scenes/game/NoteOff.h"

#include "scenes/game/SequenceObjectManager.h"

NoteOff* NoteOff::create() {
  auto* off = new NoteOff();
  return engine::finishCreate(off, off->init());
}

void NoteOff::setSequence(sequence_t* event) {
  _currentAnimation = nullptr;
  SequenceObject::setSequence(event);
  if (!event) {
    hidePictures();
    return;
  }
  _judged = false;
  _isLong = event->pair != nullptr;
  hidePictures();  // the body belongs to the head; it stays hidden here
  showHead(headKind(event, SequenceData::isLooseNoteOff(event)));
}

void NoteOff::setJudge(JUDGE grade, bool flag) {
  if (flag && grade != JUDGE_MISS) {
    playJudgeAnimation(judgeAnimation(grade));
  } else {
    hide();
  }
  endLongTone(grade);
  _judged = true;
}

void NoteOff::endLongTone(JUDGE grade) {
  const sequence_t* event = getSequence();
  if (!event || !event->pair) return;
  auto* manager = dynamic_cast<SequenceObjectManager*>(getParent());
  if (!manager) return;
  if (auto* head = dynamic_cast<Note*>(manager->searchObject(event->pair))) head->endLongTone(grade);
}
