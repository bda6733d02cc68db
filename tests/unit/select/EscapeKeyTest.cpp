// EscapeKeyTest.cpp: Escape, pressed through the desktop input, on each real screen:
// the title asks whether to quit, the select screen goes back in its order, the
// settings and other screens go back as their back buttons do, a panel or dialog
// over a screen closes first, and the result screen goes on to select once its
// buttons are out. (A play's pause is in the play core's tests.)
#include "SelectTestEnv.h"

#include <functional>

#include "scenes/Common.h"
#include "scenes/CommonDialog.h"
#include "scenes/ConfigScene.h"
#include "scenes/MusicInformation.h"
#include "scenes/MusicListController.h"
#include "scenes/OtherScene.h"
#include "scenes/ResultScene.h"
#include "scenes/SelectScene.h"
#include "scenes/TitleScene.h"
#include "support/KeyboardInput.h"
#include "ui/CheckBox.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/TextField.h"

namespace {

engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }

template <class Screen>
Screen* shown() {
  engine::Scene* scene = running();
  return scene && !scene->getChildren().empty() ? dynamic_cast<Screen*>(scene->getChildren()[0]) : nullptr;
}

// The title of the last dialog on node, or "" when its last child is no dialog.
std::string dialogTitle(engine::Node* node) {
  if (!node || node->getChildren().empty()) return "";
  auto* title = dynamic_cast<engine::Text*>(node->getChildren().back()->getChildByPath("dialog/txtTitle"));
  return title ? title->getString() : "";
}

}  // namespace

class EscapeKey : public SelectTestEnv {
 protected:
  // Pushes a new Screen over a plain scene that stands for the select screen.
  template <class Screen>
  Screen* pushOver() {
    runScene(below = engine::Scene::create());
    engine::Director::getInstance()->pushScene(Screen::createScene());
    runFrames(1);
    return shown<Screen>();
  }
  SelectScene* select(const std::string& path, bool withPanel) {
    PlayData::getInstance()->setBrowserPath(path);
    PlayData::getInstance()->setRetry(withPanel);
    runScene(SelectScene::createScene());
    runFrames(30);
    return SelectScene::s_instance;
  }

  engine::Scene* below = nullptr;
};

TEST_F(EscapeKey, OnEachScreen) {
  GameSettings::getInstance()->setValues(1000, false);  // no interstitial on the way out of a result
  struct Row {
    const char* name;
    int presses;
    // Shows the screen; returns what must hold after the presses.
    std::function<std::function<void()>()> arrange;
  };
  const Row rows[] = {
      {"title: asks whether to quit", 1,
       [&] {
         runScene(TitleScene::createScene());
         return [] {
           ASSERT_NE(shown<TitleScene>(), nullptr);
           EXPECT_EQ(dialogTitle(shown<TitleScene>()), TitleScene::QUIT_TITLE);
         };
       }},
      {"title, the quit question: \"no\" stays", 2,
       [&] {
         runScene(TitleScene::createScene());
         return [] {
           ASSERT_NE(shown<TitleScene>(), nullptr);
           EXPECT_EQ(dialogTitle(shown<TitleScene>()), "");
         };
       }},
      {"select, the detail panel: closes it", 1,
       [&] {
         SelectScene* scene = select("/new/101", true);
         EXPECT_TRUE(scene->getInformation()->isOpened());
         return [scene] {
           EXPECT_FALSE(scene->getInformation()->isOpened());
           EXPECT_EQ(shown<SelectScene>(), scene);
         };
       }},
      {"select, an artist's musics: up to the artists", 1,
       [&] {
         SelectScene* scene = select("/artist/1", false);
         return [scene] { EXPECT_EQ(scene->getListController()->getCurrentPath(), "artist"); };
       }},
      {"settings: stores the game rows as the back button does, and pops", 1,
       [&] {
         PlayerSettings::getInstance()->setParam(PlayerSettings::VISIBLE_COMBO, 0);
         auto* config = pushOver<ConfigScene>();
         engine::Node* row = config->getGameScroll()->getChildByName(PlayerSettings::VISIBLE_COMBO);
         Common::setBooleanCheckValue(dynamic_cast<engine::CheckBox*>(row->getChildByName("check")), 1);
         return [this] {
           runFrames(1);
           EXPECT_EQ(PlayerSettings::getInstance()->getParam(PlayerSettings::VISIBLE_COMBO), 1);
           EXPECT_EQ(running(), below);
         };
       }},
      {"other: pops", 1,
       [&] {
         pushOver<OtherScene>();
         return [this] {
           runFrames(1);
           EXPECT_EQ(running(), below);
         };
       }},
      {"other, the transfer panel with a focused field: leaves the field, then closes the panel", 2,
       [&] {
         auto* other = pushOver<OtherScene>();
         engine::Node* panel = other->getTransitionPanel();
         panel->setVisible(true);
         auto* field = panel->getChildByPath<engine::TextField>("bgInput_0/inputName");
         field->attachWithIME();
         return [other, panel, field] {
           runFrames(1);
           EXPECT_FALSE(field->isAttached());
           EXPECT_FALSE(panel->isVisible());
           EXPECT_EQ(shown<OtherScene>(), other);
         };
       }},
      {"other, a dialog: closes only the dialog", 1,
       [&] {
         auto* other = pushOver<OtherScene>();
         CommonDialog::open(other, CommonDialog::SINGLE, "題名", "本文", nullptr);
         return [other] {
           runFrames(1);
           EXPECT_EQ(shown<OtherScene>(), other);
           EXPECT_EQ(dialogTitle(other), "");
         };
       }},
      {"result, still counting: stays", 1,
       [&] {
         PlayData::getInstance()->setMusicId(MUSIC_ASA);
         PlayData::getInstance()->setResult(RESULT_CLEARED, 100, 90, 10, 0, 0, 100);
         runScene(ResultScene::createScene());
         return [] {
           runFrames(90);  // past the exit delay that a way out would have waited
           EXPECT_NE(shown<ResultScene>(), nullptr);
         };
       }},
      {"result, its buttons out: on to select", 1,
       [&] {
         PlayData::getInstance()->setMusicId(MUSIC_ASA);
         PlayData::getInstance()->setResult(RESULT_CLEARED, 100, 90, 10, 0, 0, 100);
         runScene(ResultScene::createScene());
         runFrames(15 + 30 + 15 + 30 + 5);
         EXPECT_TRUE(shown<ResultScene>()->isRevealed());
         return [] {
           runFrames(static_cast<int>(ResultScene::EXIT_DELAY * 60) + 5);
           EXPECT_NE(shown<SelectScene>(), nullptr);
         };
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::function<void()> check = row.arrange();
    {
      testing_support::KeyboardInput keyboard;
      for (int i = 0; i < row.presses; ++i) keyboard.press(SDLK_ESCAPE);
    }
    check();
    engine::Director::getInstance()->end();
    runFrames(1);
  }
}
