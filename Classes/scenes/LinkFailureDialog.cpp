// LinkFailureDialog.cpp: the URL opener's failures shown as the common dialog.
#include "scenes/LinkFailureDialog.h"

#include "base/Director.h"
#include "base/Scene.h"
#include "platform/NativeBridgeAndroid.h"
#include "platform/UrlOpener.h"
#include "scenes/CommonDialog.h"
#include "scenes/game/GameScene.h"

void LinkFailureDialog::install() { engine::UrlOpener::setFailureListener([](const std::string& url) { show(url); }); }

void LinkFailureDialog::uninstall() { engine::UrlOpener::setFailureListener(nullptr); }

engine::Node* LinkFailureDialog::show(const std::string& url) {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  const GameScene* play = GameScene::getInstance();
  if (!scene || (play && play->isRunning())) {
    NativeBridgeAndroid::log("LINK: a page could not be opened in the browser");
    return nullptr;
  }
  // An address the opener refused is not one to hand the player to type in.
  const std::string comment = engine::UrlOpener::isOpenableUrl(url) ? tr(MESSAGE) + "\n" + url : tr(REFUSED);
  return CommonDialog::open(scene, CommonDialog::SINGLE, tr(TITLE), comment, nullptr);
}
