// TitleScene.cpp: the title layout, its version text and buttons, the title music, data repair.
#include "scenes/TitleScene.h"

#include "base/Director.h"
#include "base/Scene.h"
#include "input/KeyboardListener.h"
#include "input/TouchDispatcher.h"
#include "layout/Timeline.h"
#include "platform/Application.h"
#include "platform/FileUtils.h"
#include "platform/NativeBridge.h"
#include "platform/NativeBridgeAndroid.h"
#include "platform/Utils.h"
#include "scenes/CommonDialog.h"
#include "scenes/LoginScene.h"
#include "sound/SoundManager.h"
#include "ui/Button.h"
#include "ui/Text.h"

// Shows the title screen and routes its three ways out: a touch leads to the login scene, Back
// asks whether to quit, and the repair button asks whether to delete downloaded data. Each
// question is a CommonDialog whose callback acts on BUTTON_01 alone, so closing it or choosing the
// other button changes nothing. A confirmed repair runs repairData and passes its result to a
// second dialog.
engine::Scene* TitleScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (TitleScene* layer = create()) scene->addChild(layer);
  return scene;
}

TitleScene* TitleScene::create() {
  auto* layer = new TitleScene();
  return engine::finishCreate(layer, layer->init());
}

bool TitleScene::init() {
  if (!engine::Layer::init()) return false;
  engine::Timeline* timeline = nullptr;
  engine::Node* layout = Utils::createCSNodeWithTimeline(LAYOUT, &timeline);
  // Returning here also skips the music, the buttons and the Back listener, since the rest of the
  // setup comes after it.
  if (!layout) return true;  // the log names the file; the screen stays empty
  if (timeline) {
    // Set before "open" starts, so its end cannot be missed; "open" plays once and then hands over
    // to the repeating "loop".
    timeline->setAnimationEndCallFunc("open", [timeline] { timeline->play("loop", true); });
    timeline->play("open", false);
  }
  addChild(layout);

  INativeBridge* bridge = NativeBridge::getInstance();
  if (auto* version = layout->getChildByName<engine::Text>("txtVersion")) {
    version->setString(bridge->getVersion() + "(" + bridge->getBuildCode() + ")");
  }
  if (auto* repair = layout->getChildByName<engine::Widget>("btnRepair")) {
    repair->addClickEventListener([this](engine::Ref*) { onRepair(); });
  }
  // This button is both hidden and disabled, so it neither shows nor reacts.
  if (auto* deleteUser = layout->getChildByName<engine::Widget>("btnDeleteUser")) {
    deleteUser->setVisible(false);
    deleteUser->setEnabled(false);
  }
  SoundManager::getInstance()->playBgm(BGM, false);
  if (auto* panel = layout->getChildByName<engine::Widget>("touchPanel")) {
    panel->addClickEventListener([](engine::Ref*) {
      // The music is started through the shared SoundManager, not by a node of this scene, so it
      // is stopped explicitly before the change.
      SoundManager::getInstance()->stopBgm();
      engine::Director::getInstance()->replaceScene(LoginScene::createScene());
    });
  }
  listenForBack();
  return true;
}

void TitleScene::listenForBack() {
  engine::KeyboardListener* keys = engine::KeyboardListener::create();
  keys->onKeyPressed = [this](engine::KeyCode key) {
    if (key == engine::KeyCode::Back) confirmQuit();
  };
  engine::TouchDispatcher::getInstance()->addListener(keys, this);
}

engine::Node* TitleScene::confirmQuit() {
  return CommonDialog::open(this, CommonDialog::DOUBLE, tr(QUIT_TITLE), tr(QUIT_CONFIRM), [](CommonDialog::RESULT result) {
    if (result != CommonDialog::BUTTON_01) return;
    if (engine::Application* app = engine::Application::getInstance()) app->quit();
  });
}

// A folder that fails does not end the loop: if "music/" cannot be removed, the other three are
// still tried and the result is false. A non-empty remove replaces the real deletion.
bool TitleScene::repairData(const Remover& remove) {
  const std::string root = Utils::getWritableDirectory();
  bool allRemoved = true;
  for (const char* folder : {"music/", "music-image/", "artist-image/", "skin/"}) {
    // Joined without a separator, so the writable directory has to end in a slash.
    const std::string path = root + folder;
    if (!(remove ? remove(path) : engine::FileUtils::getInstance()->removeDirectory(path))) {
      NativeBridgeAndroid::log("REPAIR: could not remove %s", folder);
      allRemoved = false;
    }
  }
  return allRemoved;
}

engine::Node* TitleScene::onRepair() {
  return CommonDialog::open(this, CommonDialog::DOUBLE, tr(REPAIR_TITLE), tr(REPAIR_CONFIRM), [this](CommonDialog::RESULT result) {
    // The deletion runs inside the dialog's callback and finishes before the result dialog opens.
    if (result == CommonDialog::BUTTON_01) showRepairResult(repairData());
  });
}

engine::Node* TitleScene::showRepairResult(bool succeeded) {
  return CommonDialog::open(this, CommonDialog::SINGLE, tr(REPAIR_TITLE), tr(succeeded ? REPAIR_DONE : REPAIR_FAILED), nullptr);
}
