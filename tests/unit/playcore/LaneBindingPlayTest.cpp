// LaneBindingPlayTest.cpp: bindings made on the key bindings screen play the next play:
// the new key and a controller button judge their lane through the running desktop
// input, and the key the lane had before plays nothing.
#include <gtest/gtest.h>

#include <functional>

#include "BuildSettings.h"
#include "FieldPlayTest.h"
#include "base/Scene.h"
#include "data/LaneBindings.h"
#include "desktop/DesktopBackend.h"
#include "platform/Application.h"
#include "platform/FileUtils.h"
#include "scenes/KeyBindingScene.h"
#include "scenes/game/PlayData.h"
#include "scenes/game/SequenceData.h"

using playcore_test::ChartText;

namespace {

struct NoApp : engine::Application {
  bool applicationDidFinishLaunching() override { return true; }
};

constexpr int kLane = 2;

class LaneBindingPlayTest : public playcore_test::FieldPlayTest {
 protected:
  void SetUp() override {
    FieldPlayTest::SetUp();
    // The bindings screen's layout, beside the fixture skin.
    engine::FileUtils::getInstance()->addSearchPath(std::string(build_settings::SOURCE_RESOURCES_DIR) + "/");
    engine::AppOptions options;
    options.headless = true;
    ASSERT_TRUE(_backend.start(_app, options));
    LaneBindings::apply();
  }
  void TearDown() override {
    _backend.stop();
    FieldPlayTest::TearDown();
  }

  // The screen as the player uses it: "変更" on the lane, then the key or button.
  void bindOnScreen(const std::function<void()> pressIt) {
    engine::Scene* scene = KeyBindingScene::createScene();
    ASSERT_NE(scene, nullptr);
    auto* screen = dynamic_cast<KeyBindingScene*>(scene->getChildren().at(0));
    screen->startCapture(kLane);
    pressIt();
    EXPECT_EQ(screen->getCaptureLane(), -1) << screen->getMessage();
  }
  void key(SDL_Keycode sym, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = sym;
    _backend.input().handleEvent(event);
  }
  void pumpControllers() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event)) _backend.input().handleEvent(event);
  }
  // Plays two notes of the lane: the first pressed by `first`, the second by `second`,
  // each within a frame of its note, then runs the play to its result.
  void playTwoNotes(const std::function<void(bool)>& first, const std::function<void(bool)>& second) {
    ASSERT_TRUE(startPlay(ChartText().bar(0).note(1, 400, kLane).note(1, 900, kLane).str(), 1.5));
    std::vector<int64_t> times;
    for (const sequence_t& event : **_game->getSequenceEventList())
      if (event.type == SEQ_TYPE_NOTE) times.push_back(SequenceData::valueOf(event, SEQ_VALUE_TIME));
    ASSERT_EQ(times.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      for (int n = 0; n < 600 && _game->getCurrentTime() + 12 < times[i]; ++n) step();
      const auto& press = i == 0 ? first : second;
      press(true);
      step();
      press(false);
    }
    for (int n = 0; n < 600 && _left.empty(); ++n) step();
    ASSERT_EQ(_left, "result");
  }

  NoApp _app;
  engine::DesktopBackend _backend;
};

TEST_F(LaneBindingPlayTest, TheNewKeyJudgesItsLaneAndTheOldOneNoLonger) {
  const SDL_Keycode old = _backend.input().laneKeys()[kLane];
  bindOnScreen([this] {
    key(SDLK_x, true);
    key(SDLK_x, false);
  });
  ASSERT_EQ(LaneBindings::storedKeys()[kLane], SDLK_x);
  playTwoNotes([this](bool down) { key(SDLK_x, down); }, [this, old](bool down) { key(old, down); });
  PlayData* data = PlayData::getInstance();
  EXPECT_EQ(data->getPerfectCount(), 1) << "the new key's press";
  EXPECT_EQ(data->getMissCount(), 1) << "the old key plays no lane";
}

TEST_F(LaneBindingPlayTest, AControllerButtonJudgesItsLaneLikeAKey) {
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_ARCADE_STICK, 1, 10, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr);
  pumpControllers();
  auto button = [this, stick](int b, bool down) {
    SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
    pumpControllers();
  };
  bindOnScreen([&button] {
    button(7, true);
    button(7, false);
  });
  auto axis = [this, stick](bool down) {
    SDL_JoystickSetVirtualAxis(stick, 0, down ? 32767 : 0);
    pumpControllers();
  };
  playTwoNotes([&button](bool down) { button(7, down); }, axis);  // the axis is bound to nothing
  PlayData* data = PlayData::getInstance();
  EXPECT_EQ(data->getPerfectCount(), 1);
  EXPECT_EQ(data->getMissCount(), 1);
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
}

}  // namespace
