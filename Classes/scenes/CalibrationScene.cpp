// CalibrationScene.cpp: the click track, the taps of step 1, the scrolling notes of
// step 2, and the applies.
#include "scenes/CalibrationScene.h"

#include <algorithm>
#include <cstdio>

#include "base/Director.h"
#include "base/MonotonicClock.h"
#include "base/Scene.h"
#include "data/PlayerSettings.h"
#include "input/KeyboardListener.h"
#include "input/TouchAllAtOnceListener.h"
#include "input/TouchDispatcher.h"
#include "platform/Localization.h"
#include "platform/Utils.h"
#include "scenes/Common.h"
#include "sound/ClickTrack.h"
#include "sound/Sound.h"
#include "sound/SoundClock.h"
#include "sound/SoundManager.h"
#include "sound/SoundSource.h"
#include "ui/Text.h"
#include "ui/Widget.h"

namespace {

// Runs a two-step calibration around one click source, whose played time drives the taps, the beat
// mark and the notes. showStep is the switch between the steps: it sets _step, shows the matching
// node and starts a fresh click, once through for tapping and looped for the notes. Touches go
// through onTaps into _taps, and an apply writes to _values, the player settings and the callback,
// in that order. update redraws the current step each frame. Without _click, both update and
// onTaps do nothing, which is how leave and onExit shut the screen down.
constexpr const char* kStep1Buttons[] = {"step1/btnRetry", "step1/btnSkip", "step1/btnApply"};
constexpr const char* kStep2Buttons[] = {"step2/btnCancel", "step2/btnApply", "step2/adjustment/btnMinus",
                                         "step2/adjustment/btnPlus", "step2/adjustment/dragValue"};
constexpr engine::Color4B kAccentFlash{255, 200, 40, 255};
constexpr engine::Color4B kBeatFlash{40, 210, 240, 255};
constexpr float kNoteWidth = 150.0f;
constexpr float kNoteHeight = 16.0f;

// A null root or a missing label is skipped, so a layout may leave out a text.
void setText(engine::Node* root, const char* path, const std::string& text) {
  if (auto* label = root ? root->getChildByPath<engine::Text>(path) : nullptr) label->setString(text);
}

// Zero is printed without a sign: 12 gives "+12 ms", -5 gives "-5 ms" and 0 gives "0 ms".
std::string signedMs(int ms) {
  char text[24];
  std::snprintf(text, sizeof text, ms == 0 ? "%d ms" : "%+d ms", ms);
  return text;
}

// The % operator keeps the sign of value, so -120 % 500 is -120; adding the period and reducing
// again gives 380. Offsets can make the time negative early in the track.
int64_t positiveModulo(int64_t value, int64_t period) { return ((value % period) + period) % period; }

}  // namespace

engine::Scene* CalibrationScene::createScene(const values_t& values, AppliedCallback applied) {
  engine::Scene* scene = engine::Scene::create();
  CalibrationScene* layer = create(values, std::move(applied));
  if (!scene || !layer) return nullptr;
  scene->addChild(layer);
  return scene;
}

CalibrationScene* CalibrationScene::create(const values_t& values, AppliedCallback applied) {
  auto* scene = new CalibrationScene(values, std::move(applied));
  return engine::finishCreate(scene, scene->init());
}

// The input timing setting is read once here, so a tapping run does not mix two ways of timing.
CalibrationScene::CalibrationScene(const values_t& values, AppliedCallback applied)
    : _values(values),
      _applied(std::move(applied)),
      _exactInputTiming(PlayerSettings::getInstance()->getClampedParam(PlayerSettings::INPUT_TIMING) ==
                        PlayerSettings::INPUT_TIMING_EXACT) {}

// Fails when the layout or either step node is missing, so the other methods use _layout, _step1
// and _step2 without a null test. Other nodes are optional and are tested where they are used.
bool CalibrationScene::init() {
  if (!Layer::init()) return false;
  _layout = Utils::createCSNode(LAYOUT);
  if (!_layout) return false;
  addChild(_layout);
  _step1 = _layout->getChildByName("step1");
  _step2 = _layout->getChildByName("step2");
  if (!_step1 || !_step2) return false;
  engine::Node* adjustment = _step2->getChildByName("adjustment");
  // The starting value may lie outside the allowed range, so it is clamped before the adjuster
  // shows it.
  const int visual = std::clamp(_values.visualOffset, PlayerSettings::OFFSET_MIN, PlayerSettings::OFFSET_MAX);
  Common::setupAdjustment(adjustment, visual, PlayerSettings::OFFSET_MIN, PlayerSettings::OFFSET_MAX, nullptr);
  Common::setupAdjustmentDrag(adjustment, PlayerSettings::OFFSET_MIN, PlayerSettings::OFFSET_MAX);
  // Without a "notes" node the pool stays empty and updateNotes has nothing to move.
  if (engine::Node* notes = _step2->getChildByName("notes")) {
    for (int i = 0; i < NOTE_COUNT; ++i) {
      engine::Node* note = engine::Node::create();
      engine::Look look;
      look.kind = engine::Look::Kind::RoundedRectangle;
      look.fill = {240, 244, 255, 255};
      // Half the height makes the ends of the bar fully round.
      look.cornerRadius = kNoteHeight / 2;
      note->setLook(look);
      note->setContentSize({kNoteWidth, kNoteHeight});
      note->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
      // Hidden until updateNotes has given it a place in the lane.
      note->setVisible(false);
      notes->addChild(note);
      _notes.push_back(note);
    }
  }
  wireButtons();
  listenForTaps();
  // The click is the only sound: the menu's music stops (the select screen starts its preview again later).
  SoundManager::getInstance()->stopBgm();
  Common::playIndex(0);
  // Comes after the nodes are found and the music is stopped, because it shows a step and starts
  // the click at once.
  showStep(Step::TAPPING);
  scheduleUpdate();
  return true;
}

void CalibrationScene::wireButtons() {
  // A button missing from the layout is skipped. The action is moved into the listener, which
  // outlives this function.
  auto onClick = [this](const char* path, std::function<void()> action) {
    if (auto* button = _layout->getChildByPath<engine::Widget>(path))
      button->addClickEventListener([action = std::move(action)](engine::Ref*) { action(); });
  };
  onClick("btnBack", [this] { leave(); });
  onClick("step1/btnRetry", [this] { restartTapping(); });
  onClick("step1/btnSkip", [this] { skipJudgeOffset(); });
  onClick("step1/btnApply", [this] { applyJudgeOffset(); });
  onClick("step2/btnCancel", [this] { leave(); });
  onClick("step2/btnApply", [this] { applyVisualOffset(); });
  engine::KeyboardListener* keys = engine::KeyboardListener::create();
  keys->onKeyPressed = [this](engine::KeyCode key) {
    if (key == engine::KeyCode::Back) leave();
  };
  engine::TouchDispatcher::getInstance()->addListener(keys, this);
}

// Every touch that goes down is a tap, wherever it lands, except on a button.
void CalibrationScene::listenForTaps() {
  auto* listener = engine::TouchAllAtOnceListener::create();
  listener->onTouchesBegan = [this](const std::vector<engine::Touch>& touches) { onTaps(touches); };
  engine::TouchDispatcher::getInstance()->addListener(listener, this);
}

void CalibrationScene::onTaps(const std::vector<engine::Touch>& touches) {
  // Once the track has ended, later touches have no click to be measured against and are dropped.
  if (_step != Step::TAPPING || _trackEnded || !_click) return;
  bool counted = false;
  for (const engine::Touch& touch : touches) {
    if (isOverButton(touch.x, touch.y)) continue;
    // addTap stands left of || on purpose: the other way round, the first counted touch would keep
    // the remaining touches of the same event from being added.
    counted = _taps.addTap(tapTime(touch)) || counted;
  }
  if (counted) updateTapTexts();
}

// Only step 1's buttons and btnBack are tested, since onTaps works only in that step. Hidden
// buttons do not block a tap, but a visible one does even while disabled, so pressing btnApply too
// early is not taken as a tap.
bool CalibrationScene::isOverButton(float x, float y) const {
  const engine::Vec2 at(x, y);
  auto over = [this, &at](const char* path) {
    const auto* widget = _layout->getChildByPath<engine::Widget>(path);
    return widget && widget->isVisibleInTree() && widget->hitTest(at);
  };
  if (over("btnBack")) return true;
  for (const char* path : kStep1Buttons)
    if (over(path)) return true;
  return false;
}

// The click heard when the touch was taken (its stamp), or with frame input timing when
// it arrives: exactly as the judge of a play takes the music, so the suggestion fits the plays.
int64_t CalibrationScene::tapTime(const engine::Touch& touch) const {
  // A stamp of 0 is treated as no stamp, and the time of arrival is used instead.
  if (touch.stampNs == 0 || !_exactInputTiming || !_click) return getClickTime();
  return static_cast<int64_t>(_click->getPlayedTimeAt(touch.stampNs));
}

int64_t CalibrationScene::getClickTime() const {
  return _click ? static_cast<int64_t>(_click->getPlayedTimeAt(sound::SoundClock::nowNs())) : 0;
}

// The old source is stopped before it is replaced, so two clicks do not sound together. The track
// has 64 beats of 500 ms, which is 32000 ms or 16 whole bars, so a loop keeps both the beat and
// the bar in phase.
void CalibrationScene::startClick(bool loop) {
  if (_click) _click->stop();
  const int rate = sound::Sound::getInstance()->getFormat().rate;
  _click = sound::SoundSource::create(sound::ClickTrack::create(rate, BEAT_MS, TRACK_BEATS, BEATS_PER_BAR));
  _click->play(loop);
  _trackEnded = false;
}

void CalibrationScene::showStep(Step step) {
  _step = step;
  _step1->setVisible(step == Step::TAPPING);
  _step2->setVisible(step == Step::VISUAL);
  setText(_layout, "txtStep", step == Step::TAPPING ? "1 / 2" : "2 / 2");
  if (step == Step::TAPPING) {
    // The order matters: updateTapTexts reads _taps and _trackEnded, so the taps are cleared and
    // startClick resets the flag before the texts are built.
    _taps.clear();
    startClick(false);
    updateTapTexts();
  } else {
    startClick(true);
  }
}

void CalibrationScene::restartTapping() { showStep(Step::TAPPING); }

// A measured 35 ms with a timing option of 10 ms gives 25 ms, as the option already covers its
// part. applyJudgeOffset and updateTapTexts check isReady before they ask for this.
int CalibrationScene::getSuggestedJudgeOffset() const {
  // The taps were timed against the click alone; the play already takes the timing option off.
  return std::clamp(_taps.suggest().offsetMs - _values.judgeTiming, PlayerSettings::OFFSET_MIN,
                    PlayerSettings::OFFSET_MAX);
}

void CalibrationScene::applyJudgeOffset() {
  if (_step != Step::TAPPING || !_taps.isReady()) return;
  // _values is updated before step 2 begins, because getNextNoteY takes the judge offset from it
  // to place the notes.
  _values.judgeOffset = getSuggestedJudgeOffset();
  PlayerSettings::getInstance()->setParam(PlayerSettings::JUDGE_OFFSET, _values.judgeOffset);
  if (_applied) _applied(PlayerSettings::JUDGE_OFFSET, _values.judgeOffset);
  showStep(Step::VISUAL);
}

// _values.judgeOffset stays as it was, so step 2 draws its notes with the offset the screen was
// opened with.
void CalibrationScene::skipJudgeOffset() {
  if (_step == Step::TAPPING) showStep(Step::VISUAL);
}

// Reads the adjuster itself, so the notes follow each change at once; _values.visualOffset changes
// only on apply.
int CalibrationScene::visualOffsetShown() const { return Common::getAdjustmentValue(_step2->getChildByName("adjustment")); }

void CalibrationScene::applyVisualOffset() {
  if (_step != Step::VISUAL) return;
  _values.visualOffset = std::clamp(visualOffsetShown(), PlayerSettings::OFFSET_MIN, PlayerSettings::OFFSET_MAX);
  PlayerSettings::getInstance()->setParam(PlayerSettings::VISUAL_OFFSET, _values.visualOffset);
  if (_applied) _applied(PlayerSettings::VISUAL_OFFSET, _values.visualOffset);
  leave();
}

// Dropping the click first makes a later update or touch return early while the scene is being
// popped.
void CalibrationScene::leave() {
  if (_click) _click->stop();
  _click.reset();
  unscheduleUpdate();
  engine::Director::getInstance()->popScene();
}

// Also covers an exit that does not go through leave; after leave, _click is already null and this
// does nothing more to it.
void CalibrationScene::onExit() {
  if (_click) _click->stop();
  _click.reset();
  Layer::onExit();
}

void CalibrationScene::update(float /*dt*/) {
  if (!_click) return;
  const int64_t time = getClickTime();
  if (_step == Step::TAPPING) {
    // The time test keeps a source that has not played anything yet from being taken for a
    // finished one. Step 2 needs no such test because its click loops.
    if (!_trackEnded && _click->isStop() && time > 0) {
      _trackEnded = true;  // the last beat has passed: the taps so far are all there is
      updateTapTexts();
    }
    updateBeatMark(time);
  } else {
    updateNotes(time);
  }
}

void CalibrationScene::updateBeatMark(int64_t time) {
  engine::Node* mark = _step1->getChildByName("beatMark");
  if (!mark) return;
  const int64_t beat = time / BEAT_MS;
  const int64_t since = time % BEAT_MS;
  // The strength falls from 1 on the beat to 0 after FLASH_MS. At 1075 ms the beat is 2 and 75 ms
  // have passed, so the strength is 0.5, the opacity 127 and the scale 1.04.
  const float strength = _trackEnded ? 0.0f : std::max(0.0f, 1.0f - static_cast<float>(since) / FLASH_MS);
  if (engine::Node* flash = mark->getChildByName("flash")) {
    engine::Look look = flash->getLook();
    look.fill = beat % BEATS_PER_BAR == 0 ? kAccentFlash : kBeatFlash;
    flash->setLook(look);
    flash->setOpacity(static_cast<uint8_t>(255.0f * strength));
  }
  mark->setScale(1.0f + 0.08f * strength);
  const bool countIn = !_trackEnded && beat < COUNT_IN_BEATS;
  if (auto* count = mark->getChildByName<engine::Text>("txtBeat")) {
    // Counts down through the first beats: beat 0 shows 4 and beat 3 shows 1, then the text is
    // empty.
    count->setString(countIn ? std::to_string(COUNT_IN_BEATS - beat) : "");
    // The digit is dark while the flash behind it is strong and light once it has faded, so it
    // stays readable.
    count->setTextColor(strength > 0.5f ? engine::Color4B{10, 16, 38, 255} : engine::Color4B{240, 244, 255, 255});
  }
}

void CalibrationScene::updateTapTexts() {
  const int count = _taps.getTapCount();
  std::string line;
  // Enough taps win over the end of the track: the message to try again appears only when the
  // track is over and too few were counted.
  if (_trackEnded && !_taps.isReady()) {
    line = tr("タップが足りません。やり直してください");
  } else if (_taps.isReady()) {
    line = formatText(tr("タップ %d").c_str(), count);
  } else {
    line = formatText(tr("タップ %d / %d").c_str(), count, TapCalibration::MIN_TAPS);
  }
  setText(_step1, "txtCount", line);
  std::string result;
  if (_taps.isReady()) {
    char spread[32];
    std::snprintf(spread, sizeof spread, "%.1f", _taps.suggest().spreadMs);
    result = formatText(tr("推奨 判定タイミング %s（ばらつき ±%s ms）").c_str(), signedMs(getSuggestedJudgeOffset()).c_str(),
                        spread);
  }
  setText(_step1, "txtResult", result);
  // The same condition guards applyJudgeOffset, so the button is enabled exactly when pressing it
  // would have an effect.
  if (auto* apply = _step1->getChildByName<engine::Widget>("btnApply")) apply->setEnabled(_taps.isReady());
}

float CalibrationScene::getJudgeLineY() const {
  const engine::Node* line = _step2->getChildByName("judgeLine");
  return line ? line->getPositionY() : 0.0f;
}

// A note reaches the line when the play time (the click's time less the judge offsets)
// is its beat plus the visual offset: the same rule as the notes of a play.
float CalibrationScene::getNextNoteY() const {
  // With a click time of 1200 and offsets of 0, 20 and 30 this is 1150, which is 150 into its
  // beat. The next note is then 350 ms ahead, or 140 units above the line. The outer modulo below
  // turns a full beat into 0, so a note exactly on its beat sits on the line.
  const int64_t drawn = getClickTime() - _values.judgeTiming - _values.judgeOffset - visualOffsetShown();
  const int64_t ahead = (BEAT_MS - positiveModulo(drawn, BEAT_MS)) % BEAT_MS;
  return getJudgeLineY() + static_cast<float>(ahead) * NOTE_SPEED;
}

// The time argument is not used, since getNextNoteY reads the click time itself.
void CalibrationScene::updateNotes(int64_t /*time*/) {
  const engine::Node* lane = _step2->getChildByName("lane");
  if (!lane) return;
  const engine::Rect area = lane->getBoundingBox();
  // Neighbouring notes are 500 ms times 0.4, or 200 units, apart. If the next note is 140 above
  // the line, the pool stands at -60, 140, 340 and 540 from it.
  const float first = getNextNoteY() - BEAT_MS * NOTE_SPEED;  // the one just past the line
  for (size_t i = 0; i < _notes.size(); ++i) {
    const float y = first + static_cast<float>(i) * BEAT_MS * NOTE_SPEED;
    // The lane's box and the line's y are used without conversion, so the "notes" node must share
    // their coordinate space.
    _notes[i]->setPosition(area.origin.x + area.size.width / 2, y);
    // The margin of half a note hides a note as soon as part of it would stick out of the lane.
    _notes[i]->setVisible(y > area.origin.y + kNoteHeight / 2 && y < area.origin.y + area.size.height - kNoteHeight / 2);
  }
}
