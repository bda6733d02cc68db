// BarLine.cpp: loads the bar line picture.
#include "scenes/game/BarLine.h"

BarLine* BarLine::create() {
  auto* line = new BarLine();
  return engine::finishCreate(line, line->init());
}

bool BarLine::init() {
  if (!SequenceObject::init()) return false;
  addLinePicture("bar/bar.csb", &_animation);
  return true;
}
