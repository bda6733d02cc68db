// KeyBindingScene.cpp: the lanes' rows, the capture of a key or control, conflicts and reset.
#include "scenes/KeyBindingScene.h"

#include "base/Director.h"
#include "base/Scene.h"
#include "desktop/DesktopBackend.h"
#include "input/KeyboardListener.h"
#include "input/TouchDispatcher.h"
#include "platform/Localization.h"
#include "platform/Utils.h"
#include "ui/Text.h"
#include "ui/Widget.h"

namespace {

// These texts are only marked here and translated at each use. A translation must keep the same
// placeholders in the same order, because they are filled like printf arguments. Lane numbers
// shown to the player are one higher than the index used in the code.
constexpr const char* kWaitingText = N_("レーン %d に割り当てるキーかボタンを押してください（Esc でキャンセル）");
constexpr const char* kCancelledText = N_("キーの割り当てをキャンセルしました");
constexpr const char* kBoundText = N_("レーン %d に「%s」を割り当てました");
constexpr const char* kKeyTakenText = N_("レーン %d にはすでに「%s」が割り当てられています");
constexpr const char* kPadTakenText = N_("このボタンはすでにレーン %d に割り当てられています");
constexpr const char* kNotBindableText = N_("このキーは割り当てられません");
constexpr const char* kResetText = N_("初期設定に戻しました");
constexpr const char* kNoInputText = N_("この画面ではキーを受け付けられません");
constexpr const char* kGivenText = N_("この実行では --lane-keys / KORUMELI_LANE_KEYS のキー（%s）が優先されます");
constexpr const char* kNoPadText = "—";
constexpr const char* kButtonText = N_("ボタン %d");
constexpr const char* kAxisPlusText = N_("軸 %d ＋");
constexpr const char* kAxisMinusText = N_("軸 %d −");
constexpr const char* kHatText = N_("ハット %d %s");
constexpr const char* kTurnPlusText = N_("ターンテーブル %d ＋");
constexpr const char* kTurnMinusText = N_("ターンテーブル %d −");

// Null when there is no desktop backend; startCapture then shows a message instead of waiting for
// a key that could not arrive.
engine::DesktopInput* desktopInput() {
  engine::DesktopBackend* backend = engine::DesktopBackend::getInstance();
  return backend ? &backend->input() : nullptr;
}

std::string textAt(engine::Node* root, const char* path) {
  auto* label = root ? root->getChildByPath<engine::Text>(path) : nullptr;
  return label ? label->getString() : "";
}

void setTextAt(engine::Node* root, const char* path, const std::string& text) {
  if (auto* label = root ? root->getChildByPath<engine::Text>(path) : nullptr) label->setString(text);
}

}  // namespace

engine::Scene* KeyBindingScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  KeyBindingScene* layer = create();
  if (!scene || !layer) return nullptr;
  scene->addChild(layer);
  return scene;
}

KeyBindingScene* KeyBindingScene::create() {
  auto* scene = new KeyBindingScene();
  return engine::finishCreate(scene, scene->init());
}

// A screen made but never shown has no onExit: its capture must not outlive it.
KeyBindingScene::~KeyBindingScene() {
  if (_captureLane >= 0) endCapture();
}

bool KeyBindingScene::init() {
  if (!Layer::init()) return false;
  _layout = Utils::createCSNode(LAYOUT);
  if (!_layout) return false;
  addChild(_layout);
  wireButtons();
  // Keys given for the run take precedence over the stored ones, so the player is told why an edit
  // made here may have no effect yet. The rows go on showing the stored keys.
  if (LaneBindings::keysGivenForRun()) {
    std::string keys;
    for (SDL_Keycode key : LaneBindings::keysInForce()) keys += (keys.empty() ? "" : " ") + keyName(key);
    setTextAt(_layout, "txtNotice", formatText(tr(kGivenText).c_str(), keys.c_str()));
  }
  refresh();
  return true;
}

void KeyBindingScene::onExit() {
  // Covers every way of leaving the screen, not just back(). Ending a capture that is not running
  // is harmless: it sets the lane to -1 and clears the sink once more.
  endCapture();
  Layer::onExit();
}

void KeyBindingScene::wireButtons() {
  auto onClick = [this](const std::string& path, std::function<void()> action) {
    if (auto* button = _layout->getChildByPath<engine::Widget>(path))
      button->addClickEventListener([action = std::move(action)](engine::Ref*) { action(); });
  };
  onClick("btnBack", [this] { back(); });
  onClick("btnReset", [this] { resetBindings(); });
  // Lanes count from 0 in the code and from 1 in the layout, so lane 0 is wired to
  // "lane1/btnBind".
  for (int lane = 0; lane < engine::LaneKeys::kLaneCount; ++lane)
    onClick("lane" + std::to_string(lane + 1) + "/btnBind", [this, lane] { startCapture(lane); });
  engine::KeyboardListener* keys = engine::KeyboardListener::create();
  keys->onKeyPressed = [this](engine::KeyCode key) {
    if (key == engine::KeyCode::Back) back();  // a capture hears Escape itself
  };
  engine::TouchDispatcher::getInstance()->addListener(keys, this);
}

engine::Node* KeyBindingScene::laneRow(int lane) const {
  return _layout->getChildByName("lane" + std::to_string(lane + 1));
}

void KeyBindingScene::startCapture(int lane) {
  if (lane < 0 || lane >= engine::LaneKeys::kLaneCount) return;
  engine::DesktopInput* input = desktopInput();
  if (!input) {
    setMessage(tr(kNoInputText));
    return;
  }
  // Doubles as the state of the screen: -1 means that no capture is running. Starting on another
  // lane while one is waiting simply moves the capture there, since the lane and the sink are both
  // replaced.
  _captureLane = lane;
  input->setCaptureSink([this](const engine::bind_input_t& heard) { captured(heard); });
  setMessage(formatText(tr(kWaitingText).c_str(), lane + 1));
}

void KeyBindingScene::cancelCapture() {
  if (_captureLane < 0) return;
  endCapture();
  setMessage(tr(kCancelledText));
}

void KeyBindingScene::endCapture() {
  _captureLane = -1;
  if (engine::DesktopInput* input = desktopInput()) input->setCaptureSink(nullptr);
}

void KeyBindingScene::captured(const engine::bind_input_t& heard) {
  // Copied because endCapture resets the member to -1, while the bind methods still need the lane
  // afterwards for storing and for the message. Input that arrives with no capture running is
  // ignored.
  const int lane = _captureLane;
  if (lane < 0) return;
  switch (heard.kind) {
    case engine::bind_input_t::Kind::Cancel: cancelCapture(); return;
    case engine::bind_input_t::Kind::Key: bindKey(lane, heard.key); return;
    case engine::bind_input_t::Kind::Pad: bindPad(lane, heard.pad); return;
  }
}

// A refused key leaves the capture waiting, so the player can press another at once.
void KeyBindingScene::bindKey(int lane, SDL_Keycode key) {
  if (!LaneBindings::isBindable(key)) {
    setMessage(tr(kNotBindableText));
    return;
  }
  // Starts from the whole stored set, not the keys in force, so keys given for one run do not end
  // up in the store.
  LaneBindings::Keys keys = LaneBindings::storedKeys();
  const int taken = LaneBindings::laneOf(keys, key);
  // A key may serve one lane only. Pressing the key this lane already has is no conflict: it is
  // stored again and the capture ends.
  if (taken >= 0 && taken != lane) {
    setMessage(formatText(tr(kKeyTakenText).c_str(), taken + 1, keyName(key).c_str()));
    return;
  }
  keys[static_cast<size_t>(lane)] = key;
  endCapture();
  // Store first, then refresh, because refresh reads the bindings back from the store and would
  // otherwise show the old key.
  LaneBindings::storeKeys(keys);
  refresh();
  setMessage(formatText(tr(kBoundText).c_str(), lane + 1, keyName(key).c_str()));
}

void KeyBindingScene::bindPad(int lane, const engine::pad_control_t& pad) {
  LaneBindings::Pads pads = LaneBindings::storedPads();
  const int taken = LaneBindings::laneOf(pads, pad);
  // Same rule as for keys: a control held by another lane is refused and the capture keeps
  // waiting. Keys and controls are stored separately, so a lane can have one of each.
  if (taken >= 0 && taken != lane) {
    setMessage(formatText(tr(kPadTakenText).c_str(), taken + 1));
    return;
  }
  pads[static_cast<size_t>(lane)] = pad;
  endCapture();
  LaneBindings::storePads(pads);
  refresh();
  setMessage(formatText(tr(kBoundText).c_str(), lane + 1, padName(pad).c_str()));
}

void KeyBindingScene::resetBindings() {
  // A waiting capture is dropped first, or the next key pressed after the reset would still be
  // bound to its lane.
  endCapture();
  LaneBindings::reset();
  refresh();
  setMessage(tr(kResetText));
}

void KeyBindingScene::back() {
  endCapture();
  engine::Director::getInstance()->popScene();
}

void KeyBindingScene::refresh() {
  // The stored keys, which this screen edits; keys given for the run are in the notice.
  const LaneBindings::Keys keys = LaneBindings::storedKeys();
  const LaneBindings::Pads pads = LaneBindings::storedPads();
  for (int lane = 0; lane < engine::LaneKeys::kLaneCount; ++lane) {
    engine::Node* row = laneRow(lane);
    // A lane without a row in the layout is passed over, since setTextAt accepts a null root.
    setTextAt(row, "txtKey", keyName(keys[static_cast<size_t>(lane)]));
    const engine::pad_control_t& pad = pads[static_cast<size_t>(lane)];
    setTextAt(row, "txtPad", pad.isSet() ? padName(pad) : kNoPadText);
  }
}

void KeyBindingScene::setMessage(const std::string& text) { setTextAt(_layout, "txtMessage", text); }
std::string KeyBindingScene::getMessage() const { return textAt(_layout, "txtMessage"); }
std::string KeyBindingScene::getNotice() const { return textAt(_layout, "txtNotice"); }
std::string KeyBindingScene::getKeyText(int lane) const { return textAt(laneRow(lane), "txtKey"); }
std::string KeyBindingScene::getPadText(int lane) const { return textAt(laneRow(lane), "txtPad"); }

std::string KeyBindingScene::keyName(SDL_Keycode key) { return SDL_GetKeyName(key); }

std::string KeyBindingScene::padName(const engine::pad_control_t& pad) {
  switch (pad.kind) {
    case engine::pad_control_t::Kind::None: return kNoPadText;
    // Control indexes start at 0 and are shown from 1, so index 0 reads as button 1.
    case engine::pad_control_t::Kind::Button: return formatText(tr(kButtonText).c_str(), pad.index + 1);
    case engine::pad_control_t::Kind::Axis: return formatText(tr(pad.direction > 0 ? kAxisPlusText : kAxisMinusText).c_str(), pad.index + 1);
    case engine::pad_control_t::Kind::Turntable:
      return formatText(tr(pad.direction > 0 ? kTurnPlusText : kTurnMinusText).c_str(), pad.index + 1);
    case engine::pad_control_t::Kind::Hat: {
      // Up, right and down are matched by name; any other direction value is drawn as the left
      // arrow.
      const char* arrow = pad.direction == SDL_HAT_UP ? "↑" : pad.direction == SDL_HAT_RIGHT ? "→"
                          : pad.direction == SDL_HAT_DOWN ? "↓" : "←";
      return formatText(tr(kHatText).c_str(), pad.index + 1, arrow);
    }
  }
  return kNoPadText;
}
