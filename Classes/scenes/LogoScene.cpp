// LogoScene.cpp: white backdrop, logo animation, then the title screen.
#include "scenes/LogoScene.h"

#include "base/Director.h"
#include "base/LayerColor.h"
#include "base/Scene.h"
#include "layout/Timeline.h"
#include "platform/GameApp.h"
#include "platform/Utils.h"
#include "scenes/TitleScene.h"

// Builds a scene with one layer that plays the logo timeline over a white backdrop and replaces
// itself with the title screen at the last frame. If the layout or its timeline cannot be had, a
// scheduled call makes the same change.
engine::Scene* LogoScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (LogoScene* layer = create()) scene->addChild(layer);
  return scene;
}

LogoScene* LogoScene::create() {
  auto* layer = new LogoScene();
  return engine::finishCreate(layer, layer->init());
}

bool LogoScene::init() {
  if (!engine::Layer::init()) return false;
  addChild(engine::LayerColor::create(engine::Color4B::WHITE, GameApp::DESIGN_WIDTH, GameApp::DESIGN_HEIGHT), -1);
  engine::Timeline* timeline = nullptr;
  engine::Node* layout = Utils::createCSNodeWithTimeline(LAYOUT, &timeline);
  // The change is scheduled, not made here, because init() runs while createScene() is still
  // building this scene.
  if (!layout || !timeline) {
    // Without the animation there is nothing to wait for.
    scheduleOnce([](float) { engine::Director::getInstance()->replaceScene(TitleScene::createScene()); }, 0.0f, "logo_skip");
    if (layout) addChild(layout);
    return true;
  }
  timeline->setLastFrameCallFunc([timeline] {
    // Nothing after this line reads the captured timeline, as clearing may drop the closure that
    // holds it.
    timeline->clearLastFrameCallFunc();  // the last frame leads on once
    engine::Director::getInstance()->replaceScene(TitleScene::createScene());
  });
  timeline->play("anim", false);
  addChild(layout);
  return true;
}
