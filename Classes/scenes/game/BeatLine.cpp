// BeatLine.cpp: loads the beat line picture.
#include "scenes/game/BeatLine.h"

BeatLine* BeatLine::create() {
  auto* line = new BeatLine();
  return engine::finishCreate(line, line->init());
}

bool BeatLine::init() {
  if (!SequenceObject::init()) return false;
  addLinePicture("bar/beat.csb", &_animation);
  return true;
}
