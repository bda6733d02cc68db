// ConfigSceneTest.cpp: the settings screen's rows, reset and back, the skin choices, and
// the notice of a missing audio output.
#include "SelectTestEnv.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "base/AutoreleasePool.h"
#include "scenes/ConfigScene.h"
#include "scenes/GameConfigs.h"
#include "scenes/Common.h"
#include "sound/Sound.h"
#include "ui/CheckBox.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "support/SoundWatch.h"

// Tests write the settings they need first and then call open(), which sets config. Controls are
// reached through config by name, and changes are read back from the shared PlayerSettings.
class ConfigScreen : public SelectTestEnv {
 protected:
  // The frame after pushScene lets the pushed scene become the running one before its first child
  // is taken as the settings screen. The empty scene below gives Back something to return to.
  void open() {
    runScene(engine::Scene::create());  // the select screen stands under it
    engine::Director::getInstance()->pushScene(ConfigScene::createScene());
    runFrames(1);
    config = dynamic_cast<ConfigScene*>(engine::Director::getInstance()->getRunningScene()->getChildren().at(0));
    ASSERT_NE(config, nullptr);
  }
  engine::Node* row(const char* key) const { return config->getGameScroll()->getChildByName(key); }
  // Scrolls the game tab so that the row is in the middle of the view.
  engine::Node* scrollTo(const char* key) const {
    engine::ScrollView* scroll = config->getGameScroll();
    engine::Node* found = row(key);
    // The row's origin is taken to world space and back into the scroll view's own space, which
    // gives its present height within the view. The container then moves by half the view's height
    // less that value: with a view 600 high and a row at -100 it moves by 300 + 100 = 400, and the
    // row ends at 300.
    const float rowY = scroll->convertToNodeSpace(found->convertToWorldSpace({0, 0})).y;
    const engine::Vec2 at = scroll->getInnerContainerPosition();
    scroll->setInnerContainerPosition({at.x, at.y + scroll->getContentSize().height / 2 - rowY});
    return found;
  }
  static PlayerSettings* settings() { return PlayerSettings::getInstance(); }

  ConfigScene* config = nullptr;
};

// Covers both ends of a range: a stored speed of 50 shows as 10 and a road degree of -1 shows as
// 0. The judge timing of -120 is within its range and must stay negative.
TEST_F(ConfigScreen, RowsShowStoredValuesAndOutOfRangeIndexesClamped) {
  settings()->setParam(PlayerSettings::SPEED, 50);
  settings()->setParam(PlayerSettings::ROAD_DEGREE, -1);
  settings()->setParam(PlayerSettings::JUDGE_TIMING, -120);
  open();
  EXPECT_EQ(Common::getAdjustmentValue(row(PlayerSettings::SPEED)->getChildByName("adjustment")), 10);
  EXPECT_EQ(Common::getAdjustmentValue(row(PlayerSettings::ROAD_DEGREE)->getChildByName("adjustment")), 0);
  EXPECT_EQ(Common::getAdjustmentValue(row(PlayerSettings::JUDGE_TIMING)->getChildByName("adjustment")), -120);
  // A row carries the controls of other kinds as well, and shows only the one that fits its
  // setting.
  EXPECT_TRUE(row(PlayerSettings::SPEED)->getChildByName("adjustment")->isVisible());
  EXPECT_FALSE(row(PlayerSettings::SPEED)->getChildByName("check")->isVisible());
  EXPECT_EQ(dynamic_cast<engine::Text*>(row(PlayerSettings::SPEED)->getChildByName("label"))->getString(), "ノートの速さ");
  tap(config->getLayout()->getChildByName("btnBack"));
  EXPECT_EQ(settings()->getParam(PlayerSettings::SPEED), 10) << "the clamped value is stored";
  EXPECT_EQ(settings()->getParam(PlayerSettings::ROAD_DEGREE), 0);
}

TEST_F(ConfigScreen, JudgeSoundRowsOfferTheCatalogueSetsThenOff) {
  open();
  // The row is addressed by its place in game_configs, so inserting a row before it breaks this
  // test. Choice 0 is "OFF", and every other choice is keyed by the id of its part, not by its
  // place in the list.
  const auto& options = game_configs[3].selector->getOptions();
  ASSERT_GE(options.size(), 2u);
  EXPECT_EQ(options.at(0), "OFF");
  for (const parts_info_t* part : PartsInfo::getInstance()->getListByPartsType("judge_se"))
    EXPECT_EQ(options.at(part->id), part->disp_name);
}

TEST_F(ConfigScreen, InputTimingIsAChoiceOfExactAndFrame) {
  settings()->setParam(PlayerSettings::INPUT_TIMING, PlayerSettings::INPUT_TIMING_FRAME);
  open();
  engine::Node* choice = scrollTo(PlayerSettings::INPUT_TIMING)->getChildByName("selecter");
  ASSERT_NE(choice, nullptr);
  EXPECT_TRUE(choice->isVisible());
  EXPECT_EQ(Common::getSelectorValue(choice), PlayerSettings::INPUT_TIMING_FRAME);
  // The keys are compared as std::string, because comparing two char pointers would compare
  // addresses. The result is used without a check against end(), so the row has to exist.
  const game_config_t& row = *std::find_if(game_configs.begin(), game_configs.end(), [](const game_config_t& c) {
    return std::string(c.key) == PlayerSettings::INPUT_TIMING;
  });
  EXPECT_EQ(row.selector->getOptions(), (std::map<int, std::string>{{0, "正確"}, {1, "フレーム"}}));
  // Sets the choice directly instead of tapping through it. Back then has to store what the row
  // shows, replacing the frame setting written at the start.
  Common::setSelectorValue(choice, PlayerSettings::INPUT_TIMING_EXACT);
  tap(config->getLayout()->getChildByName("btnBack"));
  EXPECT_EQ(settings()->getParam(PlayerSettings::INPUT_TIMING), PlayerSettings::INPUT_TIMING_EXACT);
}

// Two settings are stored with chosen values, one is changed on screen, and then Reset and Back
// follow. The tap must not reach the settings by itself, and after Back every row must hold its
// default, not only the two that were touched.
TEST_F(ConfigScreen, ChangesWaitForBackAndResetThenBackStoresTheDefaults) {
  settings()->setParam(PlayerSettings::VISIBLE_COMBO, 0);
  settings()->setParam(PlayerSettings::GAME_BGM_VOLUME, 3);
  open();
  auto* combo = dynamic_cast<engine::CheckBox*>(scrollTo(PlayerSettings::VISIBLE_COMBO)->getChildByName("check"));
  tap(combo);
  EXPECT_TRUE(combo->isSelected());
  EXPECT_EQ(settings()->getParam(PlayerSettings::VISIBLE_COMBO), 0) << "nothing stored before back";

  tap(config->getLayout()->getChildByName("btnReset"));
  tap(config->getLayout()->getChildByName("btnBack"));
  for (const game_config_t& c : game_configs) {
    const auto& defaults = settings()->getDefaults();
    // A choice row goes back to 0 whatever the defaults say. Any other row takes its default, or 0
    // when it has none.
    const int expected = c.kind == game_config_t::SELECTER ? 0 : defaults.count(c.key) ? defaults.at(c.key) : 0;
    // A check box can only store 0 or 1, so any default other than 0 is expected as 1 for such a
    // row.
    EXPECT_EQ(settings()->getParam(c.key), c.kind == game_config_t::CHECK ? (expected != 0) : expected) << c.key;
  }
  // The pop takes effect with the next frame, so the scenes are counted only after it.
  runFrames(1);
  EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1u) << "back popped the screen";
}

TEST_F(ConfigScreen, AdjusterStaysInsideItsRange) {
  // Starts at the top of the range, so plus has no room and the value stays 10. The minus that
  // follows shows that the buttons do work, giving 9.
  settings()->setParam(PlayerSettings::SPEED, 10);
  open();
  engine::Node* adjustment = scrollTo(PlayerSettings::SPEED)->getChildByName("adjustment");
  tap(adjustment->getChildByName("btnPlus"));
  EXPECT_EQ(Common::getAdjustmentValue(adjustment), 10);
  tap(adjustment->getChildByName("btnMinus"));
  EXPECT_EQ(Common::getAdjustmentValue(adjustment), 9);
}

// The timing rows come after the 21 older ones; the offsets take a sideways drag for big
// steps (2 units a step, within -200..200) besides the buttons' single steps.
TEST_F(ConfigScreen, TimingRowsComeLastAndTheirValuesTakeADrag) {
  // Pins the order of the table: the three timing keys take places 21 to 23, right after
  // AUTO_VOLUME at 20. The contents of the keys are compared, not their addresses.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_STREQ(game_configs[21 + i].key, (std::array{PlayerSettings::JUDGE_OFFSET, PlayerSettings::VISUAL_OFFSET,
                                                       PlayerSettings::HIT_ERROR_METER}[i]));
  }
  EXPECT_STREQ(game_configs[20].key, PlayerSettings::AUTO_VOLUME);
  settings()->setParam(PlayerSettings::JUDGE_OFFSET, 190);
  open();
  engine::Node* adjustment = scrollTo(PlayerSettings::JUDGE_OFFSET)->getChildByName("adjustment");
  engine::Node* drag = adjustment->getChildByName(Common::ADJUST_DRAG_AREA);
  ASSERT_NE(drag, nullptr);
  // Read after scrollTo, which moves the list itself, so that any later difference could only come
  // from the drags.
  const float before = config->getGameScroll()->getInnerContainerPosition().y;
  // 100 to the left at 2 units a step is 50 steps down, from 190 to 140.
  tap(drag, {-100, 0});
  EXPECT_EQ(Common::getAdjustmentValue(adjustment), 140);
  // 400 to the right would be 200 steps up, to 340, so the value stops at the upper limit of 200.
  // The 30 units of vertical movement must not turn the drag into a scroll of the list.
  tap(drag, {400, 30});
  EXPECT_EQ(Common::getAdjustmentValue(adjustment), 200);
  EXPECT_EQ(config->getGameScroll()->getInnerContainerPosition().y, before) << "the drag did not scroll the list";
  EXPECT_EQ(row(PlayerSettings::SPEED)->getChildByPath("adjustment/" + std::string(Common::ADJUST_DRAG_AREA)), nullptr)
      << "a short range keeps its buttons only";
  tap(config->getLayout()->getChildByName("btnBack"));
  EXPECT_EQ(settings()->getParam(PlayerSettings::JUDGE_OFFSET), 200);
}

TEST_F(ConfigScreen, ThemeTapSetsEveryTypeItProvidesAtOnce) {
  open();
  tap(config->getLayout()->getChildByName("btnSkin"));
  std::string theme;
  engine::CheckBox* box = nullptr;
  // Looks for the first visible cell whose tag is the id of a theme other than the standard one.
  // Cells that are not visible are skipped, and theme stays empty until a match is found, so it
  // also serves as the sign to stop.
  for (const auto& cell : config->getThemePool()) {
    if (!cell->isVisible()) continue;
    for (const auto& [name, info] : PartsInfo::getInstance()->getThemeMap())
      if (info.id == cell->getTag() && name != PartsInfo::THEME_STANDARD) theme = name;
    if (!theme.empty()) {
      box = dynamic_cast<engine::CheckBox*>(cell->getChildByPath("thumbnail/check"));
      break;
    }
  }
  ASSERT_NE(box, nullptr) << "a second theme to choose";
  // Brings the list to its top before the touches, so that the drag and the tap start from a known
  // position.
  config->getThumbnailScroll()->jumpToTop();
  tap(box, {0, 40});  // a drag over the thumbnail scrolls
  EXPECT_FALSE(box->isSelected());
  // The theme's parts must not be chosen yet. Otherwise the check after the tap would hold even if
  // the tap had done nothing.
  for (const parts_info_t* part : PartsInfo::getInstance()->getListByTheme(theme)) {
    if (part->parts_type == "judge_se") continue;  // a judge sound set is never a skin choice
    EXPECT_NE(settings()->getSkinParam(part->parts_type), part->id) << part->parts_type;
  }

  tap(box);
  EXPECT_TRUE(box->isSelected());
  for (const parts_info_t* part : PartsInfo::getInstance()->getListByTheme(theme))
    EXPECT_EQ(settings()->getSkinParam(part->parts_type), part->id) << part->parts_type;
}

// The second note part is tapped, and the road choice, read beforehand, must come out unchanged.
// The first cell of the pool must end up not selected, since only one part of a type can be
// chosen.
TEST_F(ConfigScreen, PartTapStoresThatPartOnly) {
  open();
  tap(config->getLayout()->getChildByName("btnSkin"));
  config->selectPartsType("note");
  const auto parts = PartsInfo::getInstance()->getListByPartsType("note");
  ASSERT_GE(parts.size(), 2u);
  const int road = settings()->getSkinParam("road");
  engine::Node* cell = config->getPartsPool().at(1).get();
  EXPECT_EQ(cell->getTag(), parts[1]->id);
  tap(cell->getChildByPath("thumbnail/check"));
  EXPECT_EQ(settings()->getSkinParam("note"), parts[1]->id);
  EXPECT_EQ(settings()->getSkinParam("road"), road);
  EXPECT_FALSE(dynamic_cast<engine::CheckBox*>(config->getPartsPool().at(0)->getChildByPath("thumbnail/check"))->isSelected());
}

// The same unusable driver name is set in both cases. It stops the SDL device from opening but
// means nothing to the virtual device, so the notice has to follow whether sound really works and
// not the variable.
TEST_F(ConfigScreen, NoticeOnlyWithoutAWorkingAudioOutput) {
  struct Case {
    sound::E_SOUND_DEVICE device;
    const char* driver;  // SDL_AUDIODRIVER
    bool notice;
  };
  const sound_info_t format{48000, 16, 2};
  for (const Case& c : {Case{sound::E_SOUND_DEVICE_SDL, "no-such-driver", true},
                        Case{sound::E_SOUND_DEVICE_VIRTUAL, "no-such-driver", false}}) {
    // The variable has to be set before initialize(), where SDL looks for its driver, and is
    // removed straight after so that it does not reach later tests. The log is quiet only around
    // the call, because the first case is expected to fail; its result is left unchecked for the
    // same reason.
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    engine::setLogQuiet(true);
    sound::Sound::getInstance()->initialize(&format, c.device);
    engine::setLogQuiet(false);
    unsetenv("SDL_AUDIODRIVER");
    open();
    // A missing child gives a null pointer, which the cast passes on, so null here means that
    // there is no notice.
    auto* notice = dynamic_cast<engine::Text*>(config->getLayout()->getChildByName(ConfigScene::SOUND_NOTICE));
    EXPECT_EQ(notice != nullptr, c.notice) << c.device;
    if (notice) {
      EXPECT_TRUE(notice->isVisible());
      EXPECT_EQ(notice->getString(), ConfigScene::SOUND_NOTICE_TEXT);
    }
    // No click to tap along to: the notice takes the calibration button's place.
    EXPECT_EQ(config->getLayout()->getChildByName(ConfigScene::CALIBRATE_BUTTON)->isVisible(), !c.notice);
    // Each round clears up for itself, because the next one opens another device. The scenes are
    // ended and the pool drained first, and the sound engine is stopped last, once the screen is
    // gone.
    engine::Director::getInstance()->end();
    engine::AutoreleasePool::getInstance().drain();
    testing_support::stopSoundEngine();
  }
}
