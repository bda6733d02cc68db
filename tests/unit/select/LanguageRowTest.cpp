// LanguageRowTest.cpp: the settings screen's language row: stored at once under its own
// key, the screens built again in the new language with the rows' values kept, and left
// alone by reset; the game rows keep their keys and places before it.
#include "SelectTestEnv.h"

#include "layout/LayoutReader.h"
#include "platform/Localization.h"
#include "scenes/Common.h"
#include "scenes/ConfigScene.h"
#include "scenes/GameConfigs.h"
#include "scenes/SelectScene.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

class LanguageRow : public SelectTestEnv {
 protected:
  void SetUp() override {
    SelectTestEnv::SetUp();
    Localization::installLayoutHook();
  }
  void TearDown() override {
    engine::LayoutReader::setTextHook(nullptr);
    Localization::releaseInstance();
    SelectTestEnv::TearDown();
  }
  void open() {
    runScene(SelectScene::createScene());
    engine::Director::getInstance()->pushScene(ConfigScene::createScene());
    runFrames(1);
  }
  static ConfigScene* config() {
    return dynamic_cast<ConfigScene*>(engine::Director::getInstance()->getRunningScene()->getChildren().at(0));
  }
  static engine::Node* row(const char* key) { return config()->getGameScroll()->getChildByName(key); }
  static std::string label(const char* key) { return row(key)->getChildByName<engine::Text>("label")->getString(); }
  static void press(const char* button) {
    config()->getGameScroll()->jumpToBottom();
    tap(row(ConfigScene::LANGUAGE_ROW)->getChildByPath(std::string("selecter/") + button));
    runFrames(2);
  }
  static std::string selectButton() {
    auto* button = SelectScene::s_instance->getLayout()->getChildByPath<engine::Button>("middleNode/btnConfig");
    return button ? button->getTitleText() : "(none)";
  }
};

TEST_F(LanguageRow, AChoiceIsStoredAndBuildsTheScreensAgainInItsLanguage) {
  open();
  EXPECT_EQ(Common::getSelectorValue(row(ConfigScene::LANGUAGE_ROW)->getChildByName("selecter")), 0);  // "system"
  EXPECT_EQ(label(ConfigScene::LANGUAGE_ROW), "言語");
  // The game rows keep their keys and order; the language row comes after the last.
  for (size_t i = 0; i < GAME_CONFIG_COUNT; ++i) ASSERT_NE(row(game_configs[i].key), nullptr) << i;
  EXPECT_LT(row(ConfigScene::LANGUAGE_ROW)->getPositionY(), row(game_configs[GAME_CONFIG_COUNT - 1].key)->getPositionY());

  Common::setAdjustmentValue(row(PlayerSettings::SPEED)->getChildByName("adjustment"), 7);  // not stored yet
  ConfigScene* japanese = config();
  SelectScene* below = SelectScene::s_instance;
  press("btnNext");  // "ja": the tests' desktop is Japanese already, nothing to build
  EXPECT_EQ(PlayerSettings::getInstance()->getLanguage(), "ja");
  EXPECT_EQ(config(), japanese);

  press("btnNext");  // "en"
  EXPECT_EQ(PlayerSettings::getInstance()->getLanguage(), "en");
  ASSERT_NE(config(), japanese);
  EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 2u);  // settings over a select screen
  EXPECT_NE(SelectScene::s_instance, below);
  EXPECT_EQ(selectButton(), "Settings");
  EXPECT_EQ(label(PlayerSettings::SPEED), "Note speed");
  EXPECT_EQ(label(ConfigScene::LANGUAGE_ROW), "Language");
  EXPECT_EQ(Common::getSelectorValue(row(ConfigScene::LANGUAGE_ROW)->getChildByName("selecter")), 2);
  EXPECT_EQ(Common::getAdjustmentValue(row(PlayerSettings::SPEED)->getChildByName("adjustment")), 7);
  EXPECT_EQ(PlayerSettings::getInstance()->getParam(PlayerSettings::SPEED), 7);

  tap(config()->getLayout()->getChildByName("btnReset"));  // the play options only
  EXPECT_EQ(Common::getSelectorValue(row(ConfigScene::LANGUAGE_ROW)->getChildByName("selecter")), 2);
  EXPECT_EQ(PlayerSettings::getInstance()->getLanguage(), "en");

  press("btnPrev");  // back to Japanese
  EXPECT_EQ(label(PlayerSettings::SPEED), "ノートの速さ");
  EXPECT_EQ(selectButton(), "設定");
  tap(config()->getLayout()->getChildByName("btnBack"));
  runFrames(2);
  EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1u);
  EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getChildren().at(0), SelectScene::s_instance);
}
