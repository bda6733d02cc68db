// UiTestScene.h: a running scene and touch helpers for the widget tests.
#pragma once

#include <gtest/gtest.h>

#include "base/Director.h"
#include "base/Scene.h"
#include "input/TouchDispatcher.h"
#include "support/TestEngine.h"

namespace ui_test {

// Gives each test a fresh running scene that has already been through one frame, and resets the
// engine afterwards. Touches go straight to the dispatcher without running a frame, so a test that
// depends on per-frame work must call frame() itself.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    frame();
  }
  void TearDown() override { testing_support::resetEngine(); }

  static void frame() { engine::Director::getInstance()->mainLoop(1.0f / 60); }
  static void touch(engine::TouchPhase phase, float x, float y, int id = 0) {
    engine::TouchDispatcher::getInstance()->dispatch(
        engine::TouchEvent{phase, {engine::Touch{id, x, y}}});
  }
  // Both halves use the default id 0, so the end belongs to the same finger as the press.
  static void tap(float x, float y) {
    touch(engine::TouchPhase::Began, x, y);
    touch(engine::TouchPhase::Ended, x, y);
  }

  engine::Scene* scene = nullptr;
};

}  // namespace ui_test
