// KeyBindingSceneTest.cpp: the lane bindings screen reached from the settings screen,
// with keys and a virtual controller pressed through the running desktop input: a
// capture stores and uses what it hears, a key or button on another lane is refused,
// Escape cancels, reset brings the defaults back, and keys given for the run win.
#include "SelectTestEnv.h"

#include "data/LaneBindings.h"
#include "desktop/DesktopBackend.h"
#include "platform/Application.h"
#include "platform/CommandLine.h"
#include "scenes/ConfigScene.h"
#include "scenes/KeyBindingScene.h"
#include "support/ScopedEnv.h"
#include "ui/ScrollView.h"

namespace {

// Gives the backend an application whose launch step builds nothing and reports success, so that
// each test chooses its own scenes.
struct NoApp : engine::Application {
  bool applicationDidFinishLaunching() override { return true; }
};

// Takes the running scene's first child and casts it, so it both fetches a screen and tells which
// one is on top. The result is null with no scene, with an empty one, or when another screen
// stands there.
template <class Screen>
Screen* shown() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  return scene && !scene->getChildren().empty() ? dynamic_cast<Screen*>(scene->getChildren()[0]) : nullptr;
}

// 32 hex digits, the length of the controller id at the front of a stored control; the last test
// cuts that many characters off to reach the button part.
const std::string kGuid = "03000000de2800000112000001000000";

}  // namespace

// Each test starts the backend itself instead of in SetUp, because some must store bindings or
// choose options first. Events then go straight into the backend's input, and checks compare three
// places: the screen's texts, the stored settings and the bindings in use.
class KeyBindings : public SelectTestEnv {
 protected:
  // The test with several ways to give keys has already stopped the backend at the end of its last
  // pass, so stop() must accept a second call here.
  void TearDown() override {
    _backend.stop();
    SelectTestEnv::TearDown();
  }

  // The desktop view as the game starts it: options parsed, then the stored bindings.
  void startBackend(std::vector<const char*> args = {}) {
    engine::CommandLine line;
    engine::DesktopBackend::addOptions(line);
    // The parser expects a main-style list with the program name first. With "--lane-keys" and its
    // value this makes four entries.
    args.insert(args.begin(), {"korumeli", "--headless"});
    engine::AppOptions options;
    std::string error;
    ASSERT_TRUE(line.parse(static_cast<int>(args.size()), args.data(), options, error)) << error;
    ASSERT_TRUE(_backend.start(_app, options));
    // Whatever was stored before startBackend() is in use from here on, unless keys were given for
    // the run.
    LaneBindings::apply();
  }
  // Settings, then its last row's button, as a player goes.
  void open() {
    runScene(engine::Scene::create());  // the select screen stands under it
    engine::Director::getInstance()->pushScene(ConfigScene::createScene());
    // The pushed scene has to become the running one before shown() can find it.
    runFrames(1);
    auto* config = shown<ConfigScene>();
    ASSERT_NE(config, nullptr);
    engine::ScrollView* scroll = config->getGameScroll();
    scroll->jumpToBottom();
    tap(scroll->getChildByName(ConfigScene::KEY_BINDINGS_ROW)->getChildByName(ConfigScene::KEY_BINDINGS_BUTTON));
    runFrames(1);
    screen = shown<KeyBindingScene>();
    ASSERT_NE(screen, nullptr);
  }
  // Lanes count from 0 in the code and from 1 in the layout, so lane 2 is the button under
  // "lane3".
  void tapBind(int lane) { tap(screen->getLayout()->getChildByPath("lane" + std::to_string(lane + 1) + "/btnBind")); }
  void press(SDL_Keycode key) {
    SDL_Event event{};
    // The rest of the event stays zero, so the key arrives with no modifier and not as a repeat.
    // Both its press and its release are delivered before the frame runs.
    event.key.keysym.sym = key;
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      event.type = type;
      _backend.input().handleEvent(event);
    }
    runFrames(1);
  }
  // Setting a virtual button only changes the device's state. Pumping turns the change into
  // events, and the loop empties the queue so that nothing is left for a later call.
  void pumpControllers() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event)) _backend.input().handleEvent(event);
    runFrames(1);
  }
  static std::string stored(const char* key) { return PlayerSettings::getInstance()->getText(key); }

  NoApp _app;
  engine::DesktopBackend _backend;
  KeyBindingScene* screen = nullptr;
};

TEST_F(KeyBindings, ACapturedKeyIsStoredShownAndPlaysItsLane) {
  startBackend();
  open();
  EXPECT_EQ(screen->getKeyText(3), "Space");
  tapBind(2);
  // The capture lane is the index being waited for, and -1 when no capture is running.
  EXPECT_EQ(screen->getCaptureLane(), 2);
  EXPECT_NE(screen->getMessage().find("Esc"), std::string::npos) << screen->getMessage();
  press(SDLK_x);
  EXPECT_EQ(screen->getCaptureLane(), -1);
  // The stored text lists all seven lanes in order, even though only the third entry changed.
  EXPECT_EQ(stored(PlayerSettings::LANE_KEYS), "s,d,x,space,j,k,l");
  EXPECT_EQ(screen->getKeyText(2), "X");
  EXPECT_EQ(_backend.input().laneKeys()[2], SDLK_x) << "in use at once, without a restart";
  EXPECT_EQ(LaneBindings::storedKeys()[2], SDLK_x);
  EXPECT_EQ(screen->getNotice(), "") << "no keys were given for this run";
}

TEST_F(KeyBindings, AKeyOnAnotherLaneIsRefusedAndEscapeCancelsBeforeItLeaves) {
  startBackend();
  open();
  tapBind(0);
  press(SDLK_j);  // lane 5's
  EXPECT_NE(screen->getMessage().find("レーン 5"), std::string::npos) << screen->getMessage();
  EXPECT_EQ(stored(PlayerSettings::LANE_KEYS), "") << "refused, not swapped";
  EXPECT_EQ(_backend.input().laneKeys()[4], SDLK_j);
  EXPECT_EQ(screen->getCaptureLane(), 0) << "still waiting for another key";
  press(SDLK_COMMA);  // cannot be written in the stored list
  EXPECT_EQ(screen->getMessage(), "このキーは割り当てられません");
  press(SDLK_ESCAPE);
  EXPECT_EQ(screen->getCaptureLane(), -1);
  EXPECT_EQ(shown<KeyBindingScene>(), screen) << "Escape ended the wait, not the screen";
  EXPECT_EQ(stored(PlayerSettings::LANE_KEYS), "");
  press(SDLK_ESCAPE);
  EXPECT_NE(shown<ConfigScene>(), nullptr) << "then it goes back to the settings";
  // The screen's own capture state is no longer in view, so the input is asked directly.
  EXPECT_FALSE(_backend.input().isCapturing());
}

TEST_F(KeyBindings, ResetBringsBackTheDefaultKeysAndNoControls) {
  LaneBindings::storeKeys(*engine::LaneKeys::parse("z,x,c,v,b,n,m"));
  LaneBindings::Pads pads{};
  // Buttons count from 0 here and from 1 on the screen: index 2 on the last lane shows as 3.
  pads[6] = {kGuid, engine::pad_control_t::Kind::Button, 2, 0};
  LaneBindings::storePads(pads);
  startBackend();
  EXPECT_EQ(_backend.input().laneKeys()[0], SDLK_z) << "the stored keys play from the start";
  EXPECT_EQ(_backend.input().lanePads()[6], pads[6]);
  open();
  EXPECT_EQ(screen->getKeyText(0), "Z");
  EXPECT_EQ(screen->getPadText(6), "ボタン 3");
  tap(screen->getLayout()->getChildByName("btnReset"));
  // Reset leaves empty texts rather than writing the default list, and an empty text plays as the
  // defaults.
  EXPECT_EQ(stored(PlayerSettings::LANE_KEYS), "");
  EXPECT_EQ(stored(PlayerSettings::LANE_PADS), "");
  EXPECT_EQ(_backend.input().laneKeys(), engine::LaneKeys::defaults());
  EXPECT_FALSE(_backend.input().lanePads()[6].isSet());
  EXPECT_EQ(screen->getKeyText(0), "S");
  EXPECT_EQ(screen->getPadText(6), "—");
}

TEST_F(KeyBindings, KeysGivenForTheRunWinOverTheStoredOnesAndTheScreenSaysSo) {
  // These keys differ from the ones given below in every lane, so the first lane alone tells which
  // list won: z for the stored, q for the given.
  LaneBindings::storeKeys(*engine::LaneKeys::parse("z,x,c,v,b,n,m"));
  const struct {
    const char* how;
    std::vector<const char*> args;
    const char* env;
  } ways[] = {{"--lane-keys", {"--lane-keys", "q,w,e,r,t,y,u"}, nullptr},
              {"KORUMELI_LANE_KEYS", {}, "q,w,e,r,t,y,u"},
              {"a bad --lane-keys", {"--lane-keys", "q,q"}, nullptr}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    testing_support::ScopedEnv env("KORUMELI_LANE_KEYS", way.env);
    engine::setLogQuiet(true);
    startBackend(way.args);
    engine::setLogQuiet(false);
    // A list that cannot be used counts as none given: the stored keys play and no notice names
    // others.
    const bool given = std::string(way.how) != "a bad --lane-keys";
    EXPECT_EQ(_backend.input().laneKeys()[0], given ? SDLK_q : SDLK_z);
    open();
    // One comparison covers both directions: the notice must name the keys when they were given
    // and must not otherwise.
    EXPECT_EQ(screen->getNotice().find("Q W E R T Y U") != std::string::npos, given) << screen->getNotice();
    EXPECT_EQ(screen->getKeyText(0), "Z") << "the rows show the stored keys, which they edit";
    tapBind(0);
    press(SDLK_a);
    EXPECT_EQ(LaneBindings::storedKeys()[0], SDLK_a) << "stored for the runs to come";
    // The edit reaches the input at once only when no keys were given; otherwise q keeps playing
    // while a is stored.
    EXPECT_EQ(_backend.input().laneKeys()[0], given ? SDLK_q : SDLK_a);
    // The capture changed the first stored key to a, and the next pass expects Z there again.
    LaneBindings::storeKeys(*engine::LaneKeys::parse("z,x,c,v,b,n,m"));
    _backend.stop();
  }
}

TEST_F(KeyBindings, AControllerButtonIsBoundRefusedOnASecondLaneAndPlaysItsLane) {
  startBackend();
  // The device has no axes, 14 buttons and no hats, so button index 9 is within range.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_ARCADE_STICK, 0, 14, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr);
  open();
  // Lets the input take in the new device before a button is pressed.
  pumpControllers();
  auto button = [&](int b, bool down) {
    SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
    pumpControllers();
  };
  tapBind(4);
  button(9, true);
  button(9, false);
  EXPECT_EQ(screen->getCaptureLane(), -1);
  EXPECT_EQ(screen->getPadText(4), "ボタン 10");
  const engine::pad_control_t bound = LaneBindings::storedPads()[4];
  EXPECT_EQ(engine::LanePads::formatControl(bound).substr(32), ":b9");
  EXPECT_EQ(_backend.input().lanePads()[4], bound);
  tapBind(5);
  button(9, true);
  EXPECT_NE(screen->getMessage().find("レーン 5"), std::string::npos) << screen->getMessage();
  EXPECT_FALSE(LaneBindings::storedPads()[5].isSet());
  // Ends the wait on the sixth lane. The button is released afterwards, so that the next press is
  // a fresh one.
  press(SDLK_ESCAPE);
  button(9, false);
  // The sink is set after that release, so the list holds just the one touch of the press below.
  std::vector<engine::TouchEvent> touches;
  _backend.input().setTouchSink([&touches](const engine::TouchEvent& e) { touches.push_back(e); });
  button(9, true);
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, engine::TouchPhase::Began);
  // The touch id carries the lane: the base plus 4 for the fifth lane.
  EXPECT_EQ(touches[0].touches.at(0).id, engine::DesktopInput::kLaneTouchIdBase + 4);
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
}
