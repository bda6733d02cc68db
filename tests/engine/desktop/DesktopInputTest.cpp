// DesktopInputTest.cpp: mouse, finger, lane key, window and text events become
// the touches and actions the game sees.
#include <gtest/gtest.h>

#include <cstdlib>

#include "desktop/DesktopInput.h"

namespace {

using engine::DesktopInput;
using engine::InputAction;
using engine::LaneKeys;
using engine::TouchEvent;
using engine::ResolutionPolicy;
using engine::TouchPhase;
using engine::Viewport;

// Builds a button event from window coordinates, whose y grows downwards from the top edge. The
// rest of the event is zeroed, so "which" is 0 and the event counts as a real mouse, not as SDL's
// copy of a finger.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// The button state in the event stays 0 even for a drag, so a Moved touch can only come from the
// press that the input remembers from an earlier button event.
SDL_Event mouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// SDL gives finger positions as fractions of the window from its top left corner: in the
// 1280-pixel output x = 0.125 is pixel 160, the left edge of the design area.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Only the key symbol is set and the scancode stays 0, so these tests work only while the lookup
// goes by symbol.
SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

// Feeds hand-made SDL events to a DesktopInput and records what reaches its sinks. GoogleTest
// builds a new fixture for each test, so held keys, finger ids and recorded touches don't carry
// over.
class DesktopInputTest : public ::testing::Test {
 protected:
  // With a scale of 1, a window point (x, y) becomes (x - 160, 540 - y) in design units, since the
  // game's y grows upwards. The expected positions in the tests below follow from this.
  void SetUp() override {
    // 1280 × 540 output: the design area has 160-pixel pillars on both sides.
    input.setViewport(Viewport(960, 540, 1280, 540, ResolutionPolicy::SHOW_ALL));
    input.setTouchSink([this](const TouchEvent& e) { touches.push_back(e); });
    input.setActionSink([this](InputAction a) { actions.push_back(a); });
  }

  // Checks an event that carries exactly one touch; an event with several has to be checked by
  // hand. A failed ASSERT leaves only this helper, not the calling test, but it does keep a bad
  // index from being read.
  void expectTouch(size_t index, TouchPhase phase, int id, float x, float y) {
    ASSERT_LT(index, touches.size());
    const TouchEvent& e = touches[index];
    EXPECT_EQ(e.phase, phase);
    ASSERT_EQ(e.touches.size(), 1u);
    EXPECT_EQ(e.touches[0].id, id);
    EXPECT_FLOAT_EQ(e.touches[0].x, x);
    EXPECT_FLOAT_EQ(e.touches[0].y, y);
  }

  DesktopInput input;
  std::vector<TouchEvent> touches;
  std::vector<InputAction> actions;
};

TEST_F(DesktopInputTest, MouseIsTouchZeroAndMovesOnlyWhilePressed) {
  input.handleEvent(mouseMotion(400, 100));  // hovering: no touch
  // The bottom left corner of the design area: 160 - 160 = 0 and 540 - 540 = 0.
  input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 160, 540));
  input.handleEvent(mouseMotion(640, 270));
  input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 640, 270, SDL_BUTTON_RIGHT));  // other buttons ignored
  // The release has a position of its own, which the Ended touch carries: 1120 - 160 = 960 and 540
  // - 0 = 540. The motion after it adds no touch, which leaves three.
  input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 1120, 0));
  input.handleEvent(mouseMotion(500, 100));
  ASSERT_EQ(touches.size(), 3u);
  expectTouch(0, TouchPhase::Began, 0, 0, 0);
  expectTouch(1, TouchPhase::Moved, 0, 480, 270);
  expectTouch(2, TouchPhase::Ended, 0, 960, 540);

  // The finger already arrives through its own events, so taking the copy as well would turn one
  // contact into two touches.
  SDL_Event mirrored = mouseButton(SDL_MOUSEBUTTONDOWN, 300, 300);
  mirrored.button.which = SDL_TOUCH_MOUSEID;  // SDL's copy of a finger
  EXPECT_FALSE(input.handleEvent(mirrored));
  EXPECT_EQ(touches.size(), 3u);
}

TEST_F(DesktopInputTest, MouseOnAHighDensityWindowIsScaledToPixels) {
  // The last two arguments give the window size in mouse units, here half the pixel size. The
  // click at (480, 135) is pixel (960, 270); at two pixels per design unit that is 480 across and
  // 135 down, so y = 540 - 135 = 405.
  input.setViewport(Viewport(960, 540, 1920, 1080, ResolutionPolicy::SHOW_ALL), 960, 540);
  input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 480, 135));
  expectTouch(0, TouchPhase::Began, 0, 480, 405);
}

TEST_F(DesktopInputTest, FingersKeepTheirOwnIdsThroughTheLetterbox) {
  // SDL's finger ids can be any number, so they are mapped to small touch ids from 1 up; 0 belongs
  // to the mouse.
  input.handleEvent(finger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f));
  input.handleEvent(finger(SDL_FINGERDOWN, 42, 0.125f, 1.0f));
  input.handleEvent(finger(SDL_FINGERMOTION, 9001, 0.875f, 0.0f));
  input.handleEvent(finger(SDL_FINGERUP, 9001, 0.875f, 0.0f));
  // Id 1 is free again after finger 9001 lifts, while finger 42 still holds 2, so the new finger
  // gets 1 and not 3.
  input.handleEvent(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));  // takes the freed id
  EXPECT_FALSE(input.handleEvent(finger(SDL_FINGERMOTION, 555, 0.5f, 0.5f)));  // never began
  ASSERT_EQ(touches.size(), 5u);
  expectTouch(0, TouchPhase::Began, 1, 480, 270);
  expectTouch(1, TouchPhase::Began, 2, 0, 0);
  expectTouch(2, TouchPhase::Moved, 1, 960, 540);
  expectTouch(3, TouchPhase::Ended, 1, 960, 540);
  expectTouch(4, TouchPhase::Began, 1, 480, 270);
}

TEST_F(DesktopInputTest, LaneKeysPressAndReleaseAtTheLanePoints) {
  DesktopInput::LanePoints points;
  // Lane k lies at x = 100k + 50, so the lanes run from 50 to 650 and a touch at a wrong lane's
  // point would show.
  for (int k = 0; k < LaneKeys::kLaneCount; ++k) points[k] = {100.0f * static_cast<float>(k) + 50, 80};
  points[3] = {500, 123};  // the play scene moves them onto its judge line
  input.setLanePoints(points);
  input.handleEvent(key(SDL_KEYDOWN, SDLK_SPACE));
  input.handleEvent(key(SDL_KEYDOWN, SDLK_SPACE, true));  // key repeat: still one press
  input.handleEvent(key(SDL_KEYDOWN, SDLK_s));
  input.handleEvent(key(SDL_KEYUP, SDLK_SPACE));
  input.handleEvent(key(SDL_KEYUP, SDLK_l));  // released without a press
  EXPECT_FALSE(input.handleEvent(key(SDL_KEYDOWN, SDLK_a)));  // not a lane key
  ASSERT_EQ(touches.size(), 3u);
  // A lane's touch id is 1000 plus its index: space is lane 3 and s is lane 0. The release repeats
  // the id and the point of its press, so the game can match the two.
  expectTouch(0, TouchPhase::Began, 1003, 500, 123);
  expectTouch(1, TouchPhase::Began, 1000, 50, 80);
  expectTouch(2, TouchPhase::Ended, 1003, 500, 123);

  // The parsed list is dereferenced unchecked, so it must be valid. With these keys u is the
  // seventh, lane 6, at x = 100 * 6 + 50 = 650.
  input.setLaneKeys(*LaneKeys::parse("q,w,e,r,t,y,u"));
  input.handleEvent(key(SDL_KEYDOWN, SDLK_u));
  expectTouch(3, TouchPhase::Began, 1006, 650, 80);
}

TEST_F(DesktopInputTest, EscapeIsBackAndLosingTheWindowCancelsHeldTouches) {
  input.handleEvent(key(SDL_KEYDOWN, SDLK_ESCAPE));
  input.handleEvent(key(SDL_KEYDOWN, SDLK_ESCAPE, true));
  input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 640, 270));
  input.handleEvent(key(SDL_KEYDOWN, SDLK_f));
  // One Cancelled event ends both held touches, the mouse's 0 and lane 2's 1002. Without it the
  // game would keep them pressed, as their releases may never reach the window.
  input.handleEvent(window(SDL_WINDOWEVENT_FOCUS_LOST));
  input.handleEvent(window(SDL_WINDOWEVENT_MINIMIZED));  // already in the background
  input.handleEvent(key(SDL_KEYUP, SDLK_f));               // its touch was cancelled
  input.handleEvent(window(SDL_WINDOWEVENT_RESTORED));
  input.handleEvent(window(SDL_WINDOWEVENT_FOCUS_GAINED));
  // The repeated Escape adds no second Back, and each pair of window events reports its change
  // once.
  EXPECT_EQ(actions, (std::vector<InputAction>{InputAction::Back, InputAction::Background, InputAction::Foreground}));
  ASSERT_EQ(touches.size(), 3u);
  EXPECT_EQ(touches[2].phase, TouchPhase::Cancelled);
  ASSERT_EQ(touches[2].touches.size(), 2u);
  EXPECT_EQ(touches[2].touches[0].id, 0);
  EXPECT_EQ(touches[2].touches[1].id, 1002);
}

TEST_F(DesktopInputTest, TextFieldTakesTypedTextAndLaneKeysStayQuiet) {
  std::vector<std::pair<engine::TextEdit, std::string>> edits;
  // Records the edits in order, since insertions, deletions and the submit share this one sink.
  input.setTextSink([&](engine::TextEdit kind, const std::string& text) { edits.emplace_back(kind, text); });
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  SDL_strlcpy(typed.text.text, "すd", sizeof(typed.text.text));
  EXPECT_FALSE(input.handleEvent(typed));  // no field focused
  input.startTextInput();
  input.handleEvent(typed);
  // SDL reports a typed letter both as text and as a key press. With the default keys d is lane 1,
  // so while a field has the focus the press must make neither a touch nor a second insertion.
  input.handleEvent(key(SDL_KEYDOWN, SDLK_d));
  input.handleEvent(key(SDL_KEYDOWN, SDLK_BACKSPACE));
  input.handleEvent(key(SDL_KEYDOWN, SDLK_RETURN));
  input.stopTextInput();
  EXPECT_TRUE(touches.empty());
  ASSERT_EQ(edits.size(), 3u);
  EXPECT_EQ(edits[0].first, engine::TextEdit::Insert);
  EXPECT_EQ(edits[0].second, "すd");
  EXPECT_EQ(edits[1].first, engine::TextEdit::Backspace);
  EXPECT_EQ(edits[2].first, engine::TextEdit::Submit);
}

TEST_F(DesktopInputTest, EventsFromTheSdlQueueArriveTheSameWay) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  SDL_Event down = finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
  SDL_Event press = key(SDL_KEYDOWN, SDLK_k);
  // SDL copies the event into its queue, so the local variables needn't outlive the call.
  SDL_PushEvent(&down);
  SDL_PushEvent(&press);
  SDL_Event e;
  while (SDL_PollEvent(&e)) input.handleEvent(e);
  // Shut down before the checks, so that a failed ASSERT can't leave the subsystem running for
  // later tests.
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  ASSERT_EQ(touches.size(), 2u);
  expectTouch(0, TouchPhase::Began, 1, 480, 270);
  EXPECT_EQ(touches[1].touches[0].id, 1005);
}

// SDL hands the file name over with the event; the input frees it (a leak shows under ASan).
SDL_Event drop(Uint32 type, const char* file = nullptr) {
  SDL_Event e{};
  e.type = type;
  // Handling the event gives the string away, so each event built here may be handled only once.
  // Begin and complete events carry no name.
  e.drop.file = file ? SDL_strdup(file) : nullptr;
  return e;
}

TEST_F(DesktopInputTest, TheFilesOfOneDropComeTogetherAndALoneFileByItself) {
  std::vector<std::vector<std::string>> drops;
  input.setDropSink([&](const std::vector<std::string>& paths) { drops.push_back(paths); });
  EXPECT_TRUE(input.handleEvent(drop(SDL_DROPBEGIN)));
  EXPECT_TRUE(input.handleEvent(drop(SDL_DROPFILE, "/music/a.osz")));
  // Dropped text in the middle of a batch is consumed but neither joins the list nor ends the
  // batch: the file after it still arrives with the first.
  EXPECT_TRUE(input.handleEvent(drop(SDL_DROPTEXT, "not a file")));
  EXPECT_TRUE(input.handleEvent(drop(SDL_DROPFILE, "/music/b folder")));
  EXPECT_TRUE(drops.empty()) << "nothing before the drop is complete";
  EXPECT_TRUE(input.handleEvent(drop(SDL_DROPCOMPLETE)));
  input.handleEvent(drop(SDL_DROPFILE, "/music/c.osu"));  // a system that sends no begin
  input.handleEvent(drop(SDL_DROPBEGIN));
  input.handleEvent(drop(SDL_DROPCOMPLETE));  // a drop of text only
  // Two deliveries in all: the batch, then the lone file. The begin and complete pair without
  // files makes no call, so a sink never gets an empty list.
  EXPECT_EQ(drops, (std::vector<std::vector<std::string>>{{"/music/a.osz", "/music/b folder"}, {"/music/c.osu"}}));
  EXPECT_TRUE(touches.empty());
  EXPECT_TRUE(actions.empty());

  input.setDropSink(nullptr);
  input.handleEvent(drop(SDL_DROPFILE, "/music/d.osz"));  // without a sink: let go, and freed
  EXPECT_EQ(drops.size(), 2u);
}

// Spaces around a name and its case don't matter. A list with six or eight names, a repeated key
// or a misspelt name is refused as a whole rather than partly used.
TEST(LaneKeys, ParsesSevenDistinctKeyNames) {
  struct Case {
    const char* list;
    bool valid;
  } cases[] = {
      {"s,d,f,space,j,k,l", true}, {" S , D,F,Space ,J,K,L", true}, {"1,2,3,4,5,6,7", true},
      {"s,d,f,space,j,k", false},  {"s,d,f,space,j,k,l,m", false}, {"s,d,f,s,j,k,l", false},
      {"s,d,f,spaec,j,k,l", false}, {"s,d,,space,j,k,l", false},   {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LaneKeys::parse(c.list).has_value(), c.valid) << c.list;
  auto keys = *LaneKeys::parse(LaneKeys::kDefault);
  EXPECT_EQ(keys[0], SDLK_s);
  EXPECT_EQ(keys[3], SDLK_SPACE);
  EXPECT_EQ(keys[6], SDLK_l);
}

TEST(LaneKeys, OptionThenEnvironmentThenDefault) {
  // The variable belongs to the whole process, so it is removed again below, before the default
  // can be checked.
  setenv("KORUMELI_LANE_KEYS", "a,s,d,f,g,h,j", 1);
  EXPECT_EQ(LaneKeys::resolve("z,x,c,v,b,n,m")[0], SDLK_z);
  EXPECT_EQ(LaneKeys::resolve("")[0], SDLK_a);
  // Capturing has to start before the call that logs; the message must name the option so the user
  // can tell which setting was ignored.
  testing::internal::CaptureStderr();
  EXPECT_EQ(LaneKeys::resolve("nonsense")[0], SDLK_a);  // a bad option falls through, logged
  EXPECT_NE(testing::internal::GetCapturedStderr().find("--lane-keys"), std::string::npos);
  unsetenv("KORUMELI_LANE_KEYS");
  EXPECT_EQ(LaneKeys::resolve("")[3], SDLK_SPACE);
}

}  // namespace
