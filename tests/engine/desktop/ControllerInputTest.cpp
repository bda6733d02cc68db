// ControllerInputTest.cpp: game controllers on SDL's virtual joysticks (headless, with
// only the joystick subsystem): bound buttons, axes and hats press and release their
// lanes through the desktop input's lane path, a turntable plays by its turns, devices
// come and go while it runs, and
// a binding capture hears presses instead of lanes. Also the bindings' text forms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "desktop/DesktopInput.h"

namespace {

using engine::bind_input_t;
using engine::ControllerInput;
using engine::DesktopInput;
using engine::LaneKeys;
using engine::LanePads;
using engine::pad_control_t;
using engine::TouchEvent;
using engine::TouchPhase;

// A lane touch has this base plus its lane as id, so subtracting the base gives the lane back.
constexpr int kLaneTouch = DesktopInput::kLaneTouchIdBase;

}  // namespace

namespace engine {
// GoogleTest finds this printer by looking in the namespace of the argument's type, so it has to
// stand in engine and not in the unnamed namespace. Failed comparisons then show a control in its
// text form.
void PrintTo(const pad_control_t& c, std::ostream* os) { *os << "\"" << LanePads::formatControl(c) << "\""; }
}  // namespace engine

namespace {

// One virtual device, attached for the object's life unless unplugged first.
class VirtualPad {
 public:
  // Attaching or opening can fail, which leaves the joystick null and the GUID empty, so a test
  // asserts attached() before it uses the pad.
  VirtualPad(SDL_JoystickType type, int axes, int buttons, int hats) {
    _index = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
    _joystick = _index >= 0 ? SDL_JoystickOpen(_index) : nullptr;
    if (_joystick) {
      // A GUID is 32 hex digits, and the last place holds the terminating zero.
      char text[33] = {};
      SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(_joystick), text, sizeof text);
      guid = text;
    }
  }
  ~VirtualPad() { unplug(); }
  bool attached() const { return _joystick != nullptr; }
  // This and the two setters below only change the device's state; the matching event arises when
  // pump() lets SDL look at its joysticks.
  void button(int index, bool down) { SDL_JoystickSetVirtualButton(_joystick, index, down ? 1 : 0); }
  void axis(int index, Sint16 value) { SDL_JoystickSetVirtualAxis(_joystick, index, value); }
  void hat(int index, Uint8 value) { SDL_JoystickSetVirtualHat(_joystick, index, value); }
  // May be called twice: a test unplugs by hand and the destructor calls it again, when the null
  // handle ends it at once.
  void unplug() {
    if (!_joystick) return;
    // The instance id has to be read before the handle is closed. It is what finds the device
    // again below, since device indices can shift as others come and go.
    const SDL_JoystickID id = SDL_JoystickInstanceID(_joystick);
    SDL_JoystickClose(_joystick);
    _joystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
  // The last field depends on the kind: unused for a button, +1 or -1 for the side of an axis or
  // the way of a turntable, and one SDL hat bit for a hat.
  pad_control_t buttonControl(int index) const { return {guid, pad_control_t::Kind::Button, index, 0}; }
  pad_control_t axisControl(int index, int side) const { return {guid, pad_control_t::Kind::Axis, index, side}; }
  pad_control_t hatControl(int index, int bit) const { return {guid, pad_control_t::Kind::Hat, index, bit}; }
  pad_control_t turnControl(int index, int way) const { return {guid, pad_control_t::Kind::Turntable, index, way}; }

  std::string guid;

 private:
  int _index = -1;
  SDL_Joystick* _joystick = nullptr;
};

// Drives the desktop input without a window. A test attaches a pad, pumps so that the input opens
// it, binds lanes, changes the pad's state, pumps again and reads the result with laneTouches().
// The touch sink collects in between, so touches left unread show up in the next read.
class ControllerInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    DesktopInput::LanePoints points;
    // Each lane gets its own x, for example 400 for lane 3, so laneTouches() can check that a
    // touch's id and its place name the same lane.
    for (int k = 0; k < LaneKeys::kLaneCount; ++k) points[k] = {100.0f + 100.0f * k, 50.0f};
    input.setLanePoints(points);
    input.setTouchSink([this](const TouchEvent& e) { touches.push_back(e); });
  }
  void TearDown() override {
    // The devices are closed while the joystick subsystem still runs, because quitting it ends the
    // life of their handles.
    input.controllers().closeAll();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }

  // Lets SDL make the events of what changed, and hands them to the input as the backend does.
  void pump() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event)) input.handleEvent(event);
  }
  void bind(int lane, const pad_control_t& control) {
    // setLanePads takes the whole table, so the current one is read, changed in one place and
    // written back; earlier bindings of the test stay.
    LanePads::Bindings pads = input.lanePads();
    pads[static_cast<size_t>(lane)] = control;
    input.setLanePads(pads);
  }
  // The lane touches since the last call, as "B3" (lane 3 began) and "E3" (ended).
  std::vector<std::string> laneTouches() {
    std::vector<std::string> seen;
    for (const TouchEvent& e : touches)
      for (const engine::Touch& t : e.touches) {
        const int lane = t.id - kLaneTouch;
        EXPECT_FLOAT_EQ(t.x, 100.0f + 100.0f * lane) << "a lane touch lies on its lane";
        // Any phase other than began or ended becomes "C", so an unexpected move or cancel fails
        // the comparison instead of passing unnoticed.
        seen.push_back((e.phase == TouchPhase::Began ? "B" : e.phase == TouchPhase::Ended ? "E" : "C") +
                       std::to_string(lane));
      }
    touches.clear();
    return seen;
  }

  DesktopInput input;
  std::vector<TouchEvent> touches;
  using Seen = std::vector<std::string>;
};

TEST_F(ControllerInputTest, AButtonBoundToALanePressesAndReleasesIt) {
  VirtualPad arcade(SDL_JOYSTICK_TYPE_ARCADE_STICK, 0, 16, 0);  // a 7-key controller's many buttons
  VirtualPad other(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 16, 0);
  ASSERT_TRUE(arcade.attached() && other.attached()) << SDL_GetError();
  // Bindings tell devices apart by GUID, so the check with the other pad's button 13 means
  // something only if the two differ.
  ASSERT_NE(arcade.guid, other.guid);
  pump();
  EXPECT_EQ(input.controllers().deviceCount(), 2u);
  bind(2, arcade.buttonControl(13));
  arcade.button(13, true);
  pump();
  EXPECT_EQ(laneTouches(), (Seen{"B2"}));
  arcade.button(13, false);
  pump();
  EXPECT_EQ(laneTouches(), (Seen{"E2"}));
  arcade.button(12, true);  // bound to nothing
  other.button(13, true);   // the same button of another kind of device
  pump();
  EXPECT_EQ(laneTouches(), Seen{});
}

TEST_F(ControllerInputTest, AnAxisPressesPastItsThresholdAndReleasesOnItsWayBack) {
  VirtualPad turntable(SDL_JOYSTICK_TYPE_ARCADE_STICK, 1, 7, 0);
  ASSERT_TRUE(turntable.attached()) << SDL_GetError();
  pump();
  // One axis serves two lanes, one for each side of its centre.
  bind(0, turntable.axisControl(0, +1));
  bind(6, turntable.axisControl(0, -1));
  // The steps build on each other and cannot be reordered: between the release point and the press
  // threshold a lane keeps the state it had, so the same value can mean held or free depending on
  // where the axis came from.
  const struct {
    Sint16 value;
    Seen seen;
    const char* why;
  } steps[] = {
      {ControllerInput::kAxisPress - 1, {}, "short of the threshold"},
      {ControllerInput::kAxisPress + 1, {"B0"}, "past it"},
      {ControllerInput::kAxisRelease + 1, {}, "on its way back, still past the release point"},
      {ControllerInput::kAxisRelease - 1, {"E0"}, "back within the release point"},
      {ControllerInput::kAxisPress, {}, "at the threshold, not past it"},
      {-32768, {"B6"}, "the other side"},
      {32767, {"E6", "B0"}, "straight across: one side lets go, the other presses"},
      {0, {"E0"}, "the centre"},
  };
  for (const auto& step : steps) {
    // The values include -32768, which has no positive counterpart in a Sint16, so the negative
    // side must be judged correctly at that very end too.
    turntable.axis(0, step.value);
    pump();
    EXPECT_EQ(laneTouches(), step.seen) << step.why << " (" << step.value << ")";
  }
}

// A turntable whose axis gives its angle: 257 units a step, as an 8-bit one reports.
TEST_F(ControllerInputTest, ATurntablePressesTheWayItTurnsAndLetsGoWhenItStopsOrTurnsBack) {
  VirtualPad turntable(SDL_JOYSTICK_TYPE_ARCADE_STICK, 1, 7, 0);
  ASSERT_TRUE(turntable.attached()) << SDL_GetError();
  pump();
  int angle = 30000;  // near the end of the axis, to turn across it
  turntable.axis(0, static_cast<Sint16>(angle));
  pump();
  // The jump from the centre to 30000 is a movement as well. Passing a time one second ahead lets
  // it run out before the lanes are bound, so the steps below start from a turntable at rest.
  input.update(SDL_GetTicks() + 1000);  // and at rest there
  bind(0, turntable.turnControl(0, +1));
  bind(6, turntable.turnControl(0, -1));
  // Pumps after each single step, so the input sees a run of small moves and not one jump, and
  // gathers the touches of the whole turn.
  auto turnBy = [&](int steps) {
    Seen seen;
    for (int i = 0; i < std::abs(steps); ++i) {
      angle += steps > 0 ? 257 : -257;
      // Keeps the angle within a Sint16 as it goes round: the eleventh step reaches 30000 + 11 *
      // 257 = 32827, which becomes -32709. The input must read that as one more step the same way,
      // not as a long way back.
      if (angle > 32767) angle -= 65536;
      if (angle < -32768) angle += 65536;
      turntable.axis(0, static_cast<Sint16>(angle));
      pump();
      for (const std::string& s : laneTouches()) seen.push_back(s);
    }
    return seen;
  };
  EXPECT_EQ(turnBy(1), Seen{}) << "one step is no turn yet";
  EXPECT_EQ(turnBy(1), (Seen{"B0"})) << "two steps are";
  EXPECT_EQ(turnBy(20), Seen{}) << "held while it turns on, across the axis's end";
  EXPECT_EQ(turnBy(-2), (Seen{"E0", "B6"})) << "turned back";
  input.update(SDL_GetTicks());
  EXPECT_EQ(laneTouches(), Seen{}) << "it has just moved";
  // An axis that stops sends no event, so only update() can end the lane. The time is passed in,
  // which lets the test move past the stop delay without waiting.
  input.update(SDL_GetTicks() + ControllerInput::kTurnStopMs + 50);
  EXPECT_EQ(laneTouches(), (Seen{"E6"})) << "it stopped";
  // After a stop the count starts afresh: again one step is not enough and the second one presses.
  EXPECT_EQ(turnBy(-1), Seen{});
  EXPECT_EQ(turnBy(-1), (Seen{"B6"})) << "and starts again";
}

TEST_F(ControllerInputTest, HatDirectionsAreButtonsAndADiagonalHoldsTwo) {
  VirtualPad pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0, 4, 1);
  ASSERT_TRUE(pad.attached()) << SDL_GetError();
  pump();
  bind(1, pad.hatControl(0, SDL_HAT_UP));
  bind(2, pad.hatControl(0, SDL_HAT_RIGHT));
  pad.hat(0, SDL_HAT_UP);
  pump();
  EXPECT_EQ(laneTouches(), (Seen{"B1"}));
  // The diagonal is the up and right bits together. Up was already held, so only the lane of the
  // new direction begins.
  pad.hat(0, SDL_HAT_RIGHTUP);
  pump();
  EXPECT_EQ(laneTouches(), (Seen{"B2"}));
  pad.hat(0, SDL_HAT_CENTERED);
  pump();
  EXPECT_EQ(laneTouches(), (Seen{"E1", "E2"}));
}

TEST_F(ControllerInputTest, ALaneHeldByItsKeyAndItsButtonEndsWhenTheLastLetsGo) {
  VirtualPad pad(SDL_JOYSTICK_TYPE_ARCADE_STICK, 0, 8, 0);
  ASSERT_TRUE(pad.attached()) << SDL_GetError();
  pump();
  bind(3, pad.buttonControl(0));
  SDL_Event key{};
  // The key event is built by hand, since only the joystick subsystem is running here.
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = input.laneKeys()[3];
  input.handleEvent(key);
  pad.button(0, true);
  pump();
  key.type = SDL_KEYUP;
  input.handleEvent(key);
  EXPECT_EQ(laneTouches(), (Seen{"B3"})) << "one touch for the lane, held on by the button";
  pad.button(0, false);
  pump();
  EXPECT_EQ(laneTouches(), (Seen{"E3"}));
}

TEST_F(ControllerInputTest, PluggedInLaterItPlaysAndUnpluggedItLetsGoOfItsLanes) {
  pump();
  EXPECT_EQ(input.controllers().deviceCount(), 0u);
  {
    VirtualPad pad(SDL_JOYSTICK_TYPE_ARCADE_STICK, 1, 8, 0);
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    pump();
    ASSERT_EQ(input.controllers().deviceCount(), 1u);
    bind(4, pad.buttonControl(5));
    bind(5, pad.axisControl(0, +1));
    pad.button(5, true);
    pump();
    pad.axis(0, 30000);
    // Pumped apart from the button so that the order of the two presses is fixed.
    pump();
    EXPECT_EQ(laneTouches(), (Seen{"B4", "B5"}));
    pad.unplug();
    pump();
    EXPECT_EQ(input.controllers().deviceCount(), 0u);
    Seen released = laneTouches();
    // The order in which a vanished device lets go of its lanes is not part of the rule, so the
    // touches are sorted before comparing.
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (Seen{"E4", "E5"})) << "nothing stays held by a device that is gone";
  }
  VirtualPad again(SDL_JOYSTICK_TYPE_ARCADE_STICK, 1, 8, 0);  // the same model, plugged in again
  ASSERT_TRUE(again.attached()) << SDL_GetError();
  pump();
  EXPECT_EQ(input.controllers().deviceCount(), 1u);
  again.button(5, true);
  pump();
  EXPECT_EQ(laneTouches(), (Seen{"B4"})) << "bound by its GUID, not by its port";
}

TEST_F(ControllerInputTest, ACaptureHearsPressesInsteadOfPlayingLanes) {
  VirtualPad pad(SDL_JOYSTICK_TYPE_ARCADE_STICK, 1, 8, 0);
  ASSERT_TRUE(pad.attached()) << SDL_GetError();
  pump();
  bind(0, pad.buttonControl(1));
  std::vector<engine::InputAction> actions;
  input.setActionSink([&actions](engine::InputAction a) { actions.push_back(a); });
  pad.button(1, true);  // held from before the capture
  pump();
  EXPECT_EQ(laneTouches(), (Seen{"B0"}));
  std::vector<bind_input_t> heard;
  input.setCaptureSink([&heard](const bind_input_t& h) { heard.push_back(h); });
  SDL_Event key{};
  key.key.keysym.sym = input.laneKeys()[2];
  // Sends a press and a release of a lane key and of Escape. Four events leave only two entries in
  // heard, because a capture takes no notice of releases.
  for (SDL_Keycode sym : {input.laneKeys()[2], SDL_Keycode(SDLK_ESCAPE)}) {
    key.key.keysym.sym = sym;
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      key.type = type;
      input.handleEvent(key);
    }
  }
  pad.button(3, true);
  pump();
  pad.axis(0, -30000);
  pump();
  pad.button(1, false);  // the held lane still ends
  pump();
  EXPECT_EQ(laneTouches(), (Seen{"E0"}));
  EXPECT_TRUE(actions.empty()) << "Escape cancels the capture, it is no back action";
  // The entries are the lane key, Escape, button 3 and the axis; letting go of button 1 only ended
  // its lane.
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard[0].kind, bind_input_t::Kind::Key);
  EXPECT_EQ(heard[0].key, input.laneKeys()[2]);
  EXPECT_EQ(heard[1].kind, bind_input_t::Kind::Cancel);
  EXPECT_EQ(heard[2].kind, bind_input_t::Kind::Pad);
  EXPECT_EQ(heard[2].pad, pad.buttonControl(3));
  EXPECT_EQ(heard[3].pad, pad.axisControl(0, -1));
  input.setCaptureSink(nullptr);
  pad.button(3, false);
  pad.button(1, true);
  pump();
  EXPECT_EQ(laneTouches(), (Seen{"B0"})) << "after the capture the lanes play again";
}

TEST_F(ControllerInputTest, ACaptureBindsATurnAsATurntableAndAJumpByTheAxisRule) {
  VirtualPad pad(SDL_JOYSTICK_TYPE_ARCADE_STICK, 2, 8, 0);
  ASSERT_TRUE(pad.attached()) << SDL_GetError();
  pump();
  std::vector<bind_input_t> heard;
  input.setCaptureSink([&](const bind_input_t& h) {
    heard.push_back(h);
    // The sink is replaced from inside its own call, so the input must cope with losing it while
    // it is still running.
    input.setCaptureSink(nullptr);  // as the screen does: one binding per capture
  });
  // Moves the axis to -257, -514 and -771, small steps that make a turn. The sink has removed
  // itself by the time it has heard one, so the rest of the turn adds no second entry.
  for (int angle = -257; angle >= -257 * 3; angle -= 257) {
    pad.axis(0, static_cast<Sint16>(angle));
    pump();
  }
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].pad, pad.turnControl(0, -1));
  input.setCaptureSink([&](const bind_input_t& h) {
    heard.push_back(h);
    input.setCaptureSink(nullptr);
  });
  pad.axis(1, 32767);  // a stick or a digital axis, all the way in one move
  pump();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].pad, pad.axisControl(1, +1));
}

TEST(LanePads, TextFormsReadBackAndBadEntriesBindNothing) {
  const std::string guid = "03000000de2800000112000001000000";
  LanePads::Bindings pads{};
  pads[0] = {guid, pad_control_t::Kind::Button, 12, 0};
  pads[2] = {guid, pad_control_t::Kind::Axis, 1, -1};
  pads[3] = {guid, pad_control_t::Kind::Axis, 0, +1};
  pads[4] = {guid, pad_control_t::Kind::Turntable, 0, -1};
  pads[6] = {guid, pad_control_t::Kind::Hat, 0, SDL_HAT_LEFT};
  const std::string text = LanePads::format(pads);
  // Lanes are separated by commas, and an unbound one, here 1 and 5, leaves its place empty so
  // that later entries keep their lanes. An entry is the GUID, a letter for the kind, the index,
  // and a sign or direction where the kind needs one.
  EXPECT_EQ(text, guid + ":b12,," + guid + ":a1-," + guid + ":a0+," + guid + ":t0-,," + guid + ":h0l");
  EXPECT_EQ(LanePads::parse(text), pads);
  // Each text breaks one part of the form: a missing or short GUID, no index, an axis without a
  // side, an unknown hat direction or kind, a trailing character, and a GUID that is not hex.
  for (const char* bad : {"", "b1", "0300:b1", "03000000de2800000112000001000000:b",
                          "03000000de2800000112000001000000:a1", "03000000de2800000112000001000000:h0x",
                          "03000000de2800000112000001000000:x1", "03000000de2800000112000001000000:b1x",
                          "zz000000de2800000112000001000000:b1"}) {
    EXPECT_FALSE(LanePads::parseControl(bad).has_value()) << bad;
    EXPECT_FALSE(LanePads::parse(bad)[0].isSet()) << bad;
  }
  EXPECT_FALSE(LanePads::parse(",,,,,,,," + guid + ":b1")[6].isSet()) << "an eighth entry is no lane";
}

TEST(LaneKeys, TheStoredFormReadsBackAndOnlyTheOptionOrEnvironmentGiveKeys) {
  // Mixes letters, a keypad key, a modifier, a function key and punctuation, so that the names of
  // quite different keys have to survive being written and read.
  const LaneKeys::Keys keys = {SDLK_a, SDLK_SPACE, SDLK_KP_1, SDLK_RSHIFT, SDLK_RETURN, SDLK_SEMICOLON, SDLK_F5};
  EXPECT_EQ(LaneKeys::parse(LaneKeys::format(keys)), keys) << LaneKeys::format(keys);
  EXPECT_EQ(LaneKeys::format(*LaneKeys::parse(LaneKeys::kDefault)), LaneKeys::kDefault);
  // A value left in the environment would count as given keys and make the next check depend on
  // the shell that runs the tests.
  unsetenv("KORUMELI_LANE_KEYS");
  EXPECT_FALSE(LaneKeys::resolveGiven("").has_value()) << "the build setting gives no keys for a run";
  EXPECT_EQ(LaneKeys::resolveGiven("q,w,e,r,t,y,u").value()[0], SDLK_q);
  EXPECT_EQ(LaneKeys::defaults(), *LaneKeys::parse(LaneKeys::kDefault));
}

}  // namespace
