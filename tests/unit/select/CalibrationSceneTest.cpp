// CalibrationSceneTest.cpp: the calibration pushed from the settings screen, on the
// virtual sound clock: taps along the click give the judge offset that its apply
// stores (and the settings row shows), a tap counting when it was taken, and the second step's notes move with the
// adjuster and store the visual offset only when applied.
#include "SelectTestEnv.h"

#include <utility>
#include <vector>

#include "base/AutoreleasePool.h"
#include "scenes/CalibrationScene.h"
#include "scenes/Common.h"
#include "scenes/ConfigScene.h"
#include "sound/Sound.h"
#include "sound/SoundClock.h"
#include "sound/SoundDeviceVirtual.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "support/SoundWatch.h"

class CalibrationScreen : public SelectTestEnv {
 protected:
  void SetUp() override {
    SelectTestEnv::SetUp();
    const sound_info_t format{48000, 16, 2};
    ASSERT_EQ(sound::Sound::getInstance()->initialize(&format, sound::E_SOUND_DEVICE_VIRTUAL), 0);
  }
  void TearDown() override {
    sound::SoundClock::useSystemClock();
    engine::Director::getInstance()->end();
    engine::AutoreleasePool::getInstance().drain();
    testing_support::stopSoundEngine();
    SelectTestEnv::TearDown();
  }
  // The settings screen over an empty one, then the calibration over it.
  void open() {
    runScene(engine::Scene::create());
    engine::Director::getInstance()->pushScene(ConfigScene::createScene());
    runFrames(1);
    config = dynamic_cast<ConfigScene*>(running()->getChildren().at(0));
    ASSERT_NE(config, nullptr);
    tap(config->getLayout()->getChildByName(ConfigScene::CALIBRATE_BUTTON));
    runFrames(1);
    calibration = dynamic_cast<CalibrationScene*>(running()->getChildren().at(0));
    ASSERT_NE(calibration, nullptr);
  }
  static engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }
  // Mixes 8 ms blocks until the click has played ms (the first block at or after it).
  void mixTo(int64_t ms) {
    for (int i = 0; i < 100000 && calibration->getClickTime() < ms; ++i)
      sound::Sound::getInstance()->getVirtualDevice()->renderBlocks(1);
  }
  void tapOnTheBeatMark(int64_t ms) {
    mixTo(ms);
    tap(calibration->getLayout()->getChildByPath("step1/beatMark"));
  }
  engine::Node* node(const char* path) const { return calibration->getLayout()->getChildByPath(path); }
  std::string text(const char* path) const {
    auto* label = dynamic_cast<engine::Text*>(node(path));
    return label ? label->getString() : "(none)";
  }
  int rowValue(const char* key) const {
    return Common::getAdjustmentValue(config->getGameScroll()->getChildByName(key)->getChildByName("adjustment"));
  }

  ConfigScene* config = nullptr;
  CalibrationScene* calibration = nullptr;
};

// Beats at 2000, 2500, ... (after four of count-in). The taps come 40 ms late on the
// whole seconds and 36 ms on the half seconds (whole mixer blocks): median 38.
TEST_F(CalibrationScreen, TapsAlongTheClickGiveAJudgeOffsetThatApplyStoresAndTheRowShows) {
  PlayerSettings::getInstance()->setParam(PlayerSettings::JUDGE_TIMING, 10);  // the play already takes 10 off
  open();
  ASSERT_EQ(calibration->getStep(), CalibrationScene::Step::TAPPING);
  auto* apply = dynamic_cast<engine::Widget*>(node("step1/btnApply"));
  ASSERT_NE(apply, nullptr);
  EXPECT_FALSE(apply->isEnabled());
  tapOnTheBeatMark(1000);  // in the count-in
  EXPECT_EQ(calibration->getTaps().getTapCount(), 0);
  mixTo(1900);
  tap(apply);  // a press on a button is no tap, and a disabled apply does nothing
  EXPECT_EQ(calibration->getTaps().getTapCount(), 0);
  EXPECT_EQ(calibration->getStep(), CalibrationScene::Step::TAPPING);

  for (int beat = 0; beat < TapCalibration::MIN_TAPS; ++beat) {
    if (beat == TapCalibration::MIN_TAPS - 1) {
      EXPECT_EQ(text("step1/txtResult"), "") << "no suggestion yet";
    }
    tapOnTheBeatMark(2000 + 500 * beat + (beat % 2 ? 36 : 40));
  }
  ASSERT_EQ(calibration->getTaps().getTapCount(), TapCalibration::MIN_TAPS);
  EXPECT_EQ(calibration->getSuggestedJudgeOffset(), 28);
  EXPECT_EQ(text("step1/txtResult"), "推奨 判定タイミング +28 ms（ばらつき ±2.0 ms）");
  EXPECT_TRUE(apply->isEnabled());
  EXPECT_FALSE(PlayerSettings::getInstance()->isExistParam(PlayerSettings::JUDGE_OFFSET)) << "nothing before apply";

  tap(apply);
  EXPECT_EQ(calibration->getStep(), CalibrationScene::Step::VISUAL);
  EXPECT_EQ(PlayerSettings::getInstance()->getParam(PlayerSettings::JUDGE_OFFSET), 28);
  EXPECT_EQ(rowValue(PlayerSettings::JUDGE_OFFSET), 28) << "the settings screen's Back stores its rows";
}

// A tap taken 30 ms before it is delivered counts when it was taken, as a play's judge
// counts it; with frame input timing, when it arrives.
TEST_F(CalibrationScreen, TapsCountAtTheirStampsUnlessInputTimingIsFrame) {
  constexpr int64_t kNowNs = 5'000'000'000;  // the monotonic clock, held still
  for (const auto& [timing, error] : {std::pair{PlayerSettings::INPUT_TIMING_EXACT, 10},
                                      std::pair{PlayerSettings::INPUT_TIMING_FRAME, 40}}) {
    SCOPED_TRACE(timing);
    TearDown();
    SetUp();
    sound::SoundClock::setManualNs(kNowNs);
    PlayerSettings::getInstance()->setParam(PlayerSettings::INPUT_TIMING, timing);
    open();
    mixTo(2040);  // 40 ms after a beat
    ASSERT_EQ(calibration->getClickTime(), 2040);
    engine::Node* mark = node("step1/beatMark");
    const engine::Vec2 at = mark->convertToWorldSpace({mark->getContentSize().width / 2, mark->getContentSize().height / 2});
    engine::TouchEvent press{engine::TouchPhase::Began, {{0, at.x, at.y, kNowNs - 30'000'000}}};
    engine::TouchDispatcher::getInstance()->dispatch(press);
    EXPECT_EQ(calibration->getTaps().getErrors(), std::vector<int>{error});
  }
}

TEST_F(CalibrationScreen, TheNotesMoveWithTheAdjusterAndOnlyApplyStoresTheVisualOffset) {
  open();
  tap(node("step1/btnSkip"));
  ASSERT_EQ(calibration->getStep(), CalibrationScene::Step::VISUAL);
  mixTo(3000);  // a beat: its note is on the line
  ASSERT_EQ(calibration->getClickTime(), 3000);
  EXPECT_FLOAT_EQ(calibration->getNextNoteY(), calibration->getJudgeLineY());
  tap(node("step2/adjustment/btnPlus"));
  tap(node("step2/adjustment/btnPlus"));
  EXPECT_FLOAT_EQ(calibration->getNextNoteY(), calibration->getJudgeLineY() + 2 * CalibrationScene::NOTE_SPEED)
      << "drawn 2 ms later, the note is still above the line";
  tap(node("step2/btnCancel"));
  runFrames(1);
  EXPECT_EQ(running()->getChildren().at(0), config);
  EXPECT_FALSE(PlayerSettings::getInstance()->isExistParam(PlayerSettings::VISUAL_OFFSET));
  EXPECT_FALSE(PlayerSettings::getInstance()->isExistParam(PlayerSettings::JUDGE_OFFSET)) << "skipped";

  tap(config->getLayout()->getChildByName(ConfigScene::CALIBRATE_BUTTON));
  runFrames(1);
  calibration = dynamic_cast<CalibrationScene*>(running()->getChildren().at(0));
  ASSERT_NE(calibration, nullptr);
  tap(node("step1/btnSkip"));
  engine::Node* adjustment = node("step2/adjustment");
  tap(adjustment->getChildByName(Common::ADJUST_DRAG_AREA), {-60, 0});  // 2 units a step
  tap(adjustment->getChildByName("btnMinus"));
  EXPECT_EQ(Common::getAdjustmentValue(adjustment), -31);
  tap(node("step2/btnApply"));
  runFrames(1);
  EXPECT_EQ(PlayerSettings::getInstance()->getParam(PlayerSettings::VISUAL_OFFSET), -31);
  EXPECT_EQ(rowValue(PlayerSettings::VISUAL_OFFSET), -31);
  EXPECT_EQ(running()->getChildren().at(0), config);
}
