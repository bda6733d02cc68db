// SelectSceneController.cpp: scene animations and the back action of the select screen.
#include "scenes/SelectSceneController.h"

#include "layout/Timeline.h"
#include "platform/Utils.h"
#include "scenes/MusicInformation.h"
#include "scenes/MusicListController.h"
#include "scenes/SelectScene.h"
#include "scenes/game/PlayData.h"
#include "ui/Widget.h"

// Prepares the select screen's three timelines and decides what going back means. setup must run
// after the scene has its layout; it attaches the middle and front timelines to their nodes and
// wires the back button. back asks the detail panel first and the list second, reading both from
// the scene at each call.
SelectSceneController* SelectSceneController::create() {
  auto* controller = new SelectSceneController();
  return engine::finishCreate(controller, controller->init());
}

SelectSceneController::~SelectSceneController() = default;

void SelectSceneController::setup(SelectScene* scene) {
  _scene = scene;
  engine::Node* layout = scene ? scene->getLayout() : nullptr;
  if (!layout) return;
  _middleNode = layout->getChildByName("middleNode");
  _frontNode = layout->getChildByName("frontNode");
  // Yields null if either the timeline or its node is missing, so the loop below has to test each
  // entry.
  auto run = [](const char* file, engine::Node* target) -> engine::Timeline* {
    engine::Timeline* timeline = Utils::createTimeLine(file);
    if (!timeline || !target) return nullptr;
    target->runAction(timeline);
    return timeline;
  };
  _middleTimeline.reset(run(MIDDLE_LAYOUT, _middleNode));
  _frontTimeline.reset(run(FRONT_LAYOUT, _frontNode));
  for (engine::Timeline* timeline : {scene->getTimeline(), _middleTimeline.get(), _frontTimeline.get()})
    if (timeline) timeline->gotoFrameAndPause(0);
  if (auto* button = layout->getChildByPath<engine::Widget>("middleNode/btnBack"))
    button->addClickEventListener([this](engine::Ref*) { back(); });
}

void SelectSceneController::back() {
  if (!_scene) return;
  MusicInformation* information = _scene->getInformation();
  MusicListController* list = _scene->getListController();
  // A true result means the panel used up the action, so the list is redrawn at its current path
  // and does not also go up a level.
  if (information && information->back()) {
    if (list) list->setupList(PlayData::getInstance()->getBrowserPath(), false);
    return;
  }
  if (list) list->back();
}
