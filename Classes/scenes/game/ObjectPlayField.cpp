// ObjectPlayField.cpp: the object manager placed, stepped and asked by the judge.
#include "scenes/game/ObjectPlayField.h"

#include "scenes/game/SequenceObject.h"
#include "scenes/game/SequenceObjectManager.h"

bool ObjectPlayField::build(engine::Node* scene, PlayFieldSource* source, const std::shared_ptr<SequenceData>& chart,
                            int difficulty) {
  // Refused before anything is stored, so the other methods still find a null _manager and do
  // nothing.
  if (!scene || !source || !chart) return false;
  _chart = chart;
  _difficulty = difficulty;
  _manager = SequenceObjectManager::create(source);
  if (!_manager) return false;
  // The play-field layout's "gameNode" when the scene has the layout; else the scene itself.
  engine::Node* parent = scene;
  // The node is looked up through each child of the scene, not on the scene itself, and the first
  // child that has one wins.
  for (engine::Node* child : scene->getChildren()) {
    if (engine::Node* gameNode = child->getChildByName(GAME_NODE)) {
      parent = gameNode;
      break;
    }
  }
  parent->addChild(_manager, 1);
  return true;
}

void ObjectPlayField::updateObjects(int64_t now) {
  if (_manager) _manager->update(now, _chart, _difficulty);
}

sequence_t* ObjectPlayField::getNearnestSequence(int64_t now, SEQ_TYPE type, const engine::Vec2& pos,
                                                 bool skipLoose, bool skipJudged) {
  return _manager ? _manager->getNearnestSequence(now, type, pos, skipLoose, skipJudged) : nullptr;
}

void ObjectPlayField::showJudge(sequence_t* event, JUDGE grade, bool showHit) {
  if (!_manager) return;
  // An event without an object at the moment shows nothing. showHit arrives as the flag of
  // setJudge: a long-note end hides at once when it is false, while a head ignores it.
  if (SequenceObject* object = _manager->searchObject(event)) object->setJudge(grade, showHit);
}
