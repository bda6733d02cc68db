// OtherSceneTest.cpp: the other screen's menu: each button opens its page of the
// product web site or the social page in the browser, a page the browser cannot open
// is told with its address, the legacy-data button shows only when the catalogue
// offers it, and back returns to the screen below.
#include "SelectTestEnv.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/UrlOpener.h"
#include "scenes/LinkFailureDialog.h"
#include "scenes/OtherScene.h"
#include "ui/Text.h"

class OtherScreen : public SelectTestEnv {
 protected:
  void SetUp() override {
    SelectTestEnv::SetUp();
    setenv("KORUMELI_WEBSITE_URL", "https://korumeli.example/", 1);
    setenv("KORUMELI_SOCIAL_URL", "https://social.example/korumeli", 1);
    engine::UrlOpener::setSpawner([this](const std::vector<std::string>& argv) {
      opened.push_back(argv.back());
      return true;
    });
  }
  void TearDown() override {
    engine::UrlOpener::setSpawner(nullptr);
    unsetenv("KORUMELI_WEBSITE_URL");
    unsetenv("KORUMELI_SOCIAL_URL");
    SelectTestEnv::TearDown();
  }
  static engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }

  std::vector<std::string> opened;  // addresses handed to the browser, in order
};

TEST_F(OtherScreen, EachMenuButtonOpensItsPageAndBackReturns) {
  const struct {
    const char* button;
    const char* page;
  } links[] = {
      {"btnWebsite", "https://korumeli.example/"},
      {"btnFaq", "https://korumeli.example/faq/index.html"},
      {"btnTwitter", "https://social.example/korumeli"},
      {"btnPrivacypolicy", "https://korumeli.example/game/privacy_policy.html"},
      {"btnCopyright", "https://korumeli.example/game/licenses.html"},
      {"btnHowTo", "https://korumeli.example/howto/index.html"},
  };
  engine::Scene* below = engine::Scene::create();
  runScene(below);
  engine::Director::getInstance()->pushScene(OtherScene::createScene());
  runFrames(1);
  auto* other = dynamic_cast<OtherScene*>(running()->getChildren().at(0));
  ASSERT_NE(other, nullptr);
  for (const auto& link : links) {
    opened.clear();
    tap(other->getLayout()->getChildByPath(std::string("middleNode/view/") + link.button));
    EXPECT_EQ(opened, std::vector<std::string>{link.page}) << link.button;
  }
  tap(other->getLayout()->getChildByPath("middleNode/btnBack"));
  runFrames(1);
  EXPECT_EQ(running(), below);
}

TEST_F(OtherScreen, TheLegacyDataButtonShowsOnlyWhenTheCatalogueOffersIt) {
  for (bool offered : {false, true}) {
    GameSettings::getInstance()->setValues(0, offered);
    OtherScene* other = OtherScene::create();
    ASSERT_NE(other, nullptr);
    const std::string path = std::string("middleNode/view/") + OtherScene::OLD_DATA_BUTTON;
    EXPECT_EQ(other->getLayout()->getChildByPath(path)->isVisible(), offered);
  }
}

TEST_F(OtherScreen, APageTheBrowserCannotOpenIsToldWithItsAddress) {
  LinkFailureDialog::install();
  engine::UrlOpener::setSpawner([](const std::vector<std::string>&) { return false; });
  runScene(engine::Scene::create());
  engine::Director::getInstance()->pushScene(OtherScene::createScene());
  runFrames(1);
  auto* other = dynamic_cast<OtherScene*>(running()->getChildren().at(0));
  ASSERT_NE(other, nullptr);
  engine::setLogQuiet(true);
  tap(other->getLayout()->getChildByPath("middleNode/view/btnFaq"));
  runFrames(1);  // the report comes through the main-thread queue
  engine::setLogQuiet(false);
  ASSERT_EQ(running()->getChildrenCount(), 2u) << "the screen and the dialog";
  engine::Node* dialog = running()->getChildren().back();
  auto text = [&dialog](const char* path) { return dynamic_cast<engine::Text*>(dialog->getChildByPath(path))->getString(); };
  EXPECT_EQ(text("dialog/txtTitle"), LinkFailureDialog::TITLE);
  EXPECT_EQ(text("dialog/txtComment"), std::string(LinkFailureDialog::MESSAGE) + "\nhttps://korumeli.example/faq/index.html");
  tap(dialog->getChildByPath("dialog/single/btnClose"));
  EXPECT_EQ(running()->getChildrenCount(), 1u);
  // An address the opener refused (a catalogue's artist page, say) is not offered to type in.
  dialog = LinkFailureDialog::show("javascript:alert(1)");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(text("dialog/txtComment"), LinkFailureDialog::REFUSED);
  LinkFailureDialog::uninstall();
}
