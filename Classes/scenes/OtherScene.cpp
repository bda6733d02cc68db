// OtherScene.cpp: the other menu and the legacy account transfer's screens.
#include "scenes/OtherScene.h"

#include "BuildSettings.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "data/GameSettings.h"
#include "data/LegacyTransfer.h"
#include "data/PlayerData.h"
#include "input/KeyboardListener.h"
#include "input/TouchDispatcher.h"
#include "platform/Localization.h"
#include "platform/UrlOpener.h"
#include "platform/Utils.h"
#include "scenes/Common.h"
#include "scenes/CommonDialog.h"
#include "ui/Text.h"
#include "ui/TextField.h"
#include "ui/Widget.h"

#include <cstdlib>

namespace {

// Opens web pages from a menu of buttons and runs the lookup of a legacy account. init loads the
// layout, then wires the menu, the input panel and the back key. The legacy button goes through
// startOldVersion, which either sends a stored id straight to updateOldVersion or offers the input
// panel, whose button calls updateOldVersion with the typed id and code. The answer ends in a
// message dialog or in the result panel. Both panels are optional in the layout, so their pointers
// are tested before use.
std::string setting(const char* environment, const char* buildDefault) {
  const char* value = std::getenv(environment);
  return value ? value : buildDefault;
}

void openPage(const std::string& url) {
  if (!url.empty()) engine::UrlOpener::openUrl(url);
}

// A missing panel or field reads as an empty string, so callers need no test of their own.
std::string fieldText(engine::Node* panel, const char* path) {
  auto* field = panel ? panel->getChildByPath<engine::Text>(path) : nullptr;
  return field ? field->getString() : std::string();
}

// Both paths are relative to a panel, not to the layout root; onBackKey tries them on either
// panel.
const char* const ID_FIELD = "bgInput_0/inputName";
const char* const CODE_FIELD = "bgInput_1/inputName";

// What a digit field keeps of typed or pasted text: its decimal digits, the full-width
// ones of a Japanese input method as plain digits.
std::string digitsOf(const std::string& utf8) {
  std::string digits;
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Unsigned, because a plain char may be signed and a byte such as 0xEF would then compare as
    // negative.
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= '0' && c <= '9') {
      // Bytes of other characters match neither branch and are dropped one by one: in UTF-8 every
      // byte of a multi-byte character is 0x80 or above, so none can pass for a plain digit.
      digits += static_cast<char>(c);
    } else if (c == 0xEF && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0xBC) {
      const unsigned char last = static_cast<unsigned char>(utf8[i + 2]);  // U+FF10..U+FF19 is EF BC 90..99
      if (last >= 0x90 && last <= 0x99) {
        // For U+FF13, bytes EF BC 93, this is 0x93 - 0x90 = 3 and adds '3'. The index then skips
        // the two trailing bytes, and the loop's own step passes the first.
        digits += static_cast<char>('0' + (last - 0x90));
        i += 2;
      }
    }
  }
  return digits;
}

// Needs both an endpoint and a key; one without the other counts as not configured.
bool isTransferAvailable() {
  return !LegacyTransfer::makeEndpoint(LegacyTransfer::getApiUrl()).empty() && !LegacyTransfer::getApiKey().empty();
}

}  // namespace

engine::Scene* OtherScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  OtherScene* layer = OtherScene::create();
  // Null if either part fails, so a caller never gets a scene without its menu.
  if (!scene || !layer) return nullptr;
  scene->addChild(layer);
  return scene;
}

OtherScene* OtherScene::create() {
  auto* scene = new OtherScene();
  return engine::finishCreate(scene, scene->init());
}

// A variable that is set but empty still wins over the build setting, and openPage then opens
// nothing.
std::string OtherScene::getWebsiteUrl() { return setting("KORUMELI_WEBSITE_URL", build_settings::WEBSITE_URL); }

std::string OtherScene::getSocialUrl() { return setting("KORUMELI_SOCIAL_URL", build_settings::SOCIAL_URL); }

std::string OtherScene::websitePage(const std::string& path) {
  std::string base = getWebsiteUrl();
  // No base stays "" even with a path, so openPage ignores the tap instead of opening a bare path.
  // An empty path returns the base untouched, trailing slashes included.
  if (base.empty() || path.empty()) return base;
  while (!base.empty() && base.back() == '/') base.pop_back();
  // Trailing slashes are gone by now and none is added, so path must bring its own: "site//" with
  // "/faq/index.html" gives "site/faq/index.html".
  return base + path;
}

bool OtherScene::init() {
  if (!Layer::init()) return false;
  _layout = Utils::createCSNode(LAYOUT);
  // The layout is the one part the screen can't do without; wireMenu uses it untested.
  if (!_layout) return false;
  addChild(_layout);
  _oldVersion = _layout->getChildByName("oldVersion");
  _transition = _layout->getChildByName("transition");
  wireMenu();
  wireTransfer();
  engine::KeyboardListener* keys = engine::KeyboardListener::create();
  keys->onKeyPressed = [this](engine::KeyCode key) {
    if (key == engine::KeyCode::Back) onBackKey();
  };
  engine::TouchDispatcher::getInstance()->addListener(keys, this);
  return true;
}

// Escape steps out one thing at a time: the focused field, then the panel that covers
// the screen (as its cancel or close button would), then the screen.
void OtherScene::onBackKey() {
  for (engine::Node* panel : {_transition, _oldVersion}) {
    // Only the first visible panel takes the key. With a field focused in it, one press leaves the
    // field, the next hides the panel and a third pops the screen.
    if (!panel || !panel->isVisible()) continue;
    for (const char* path : {ID_FIELD, CODE_FIELD}) {
      auto* field = panel->getChildByPath<engine::TextField>(path);
      if (field && field->isAttached()) {
        field->detachWithIME();
        return;
      }
    }
    panel->setVisible(false);
    return;
  }
  back();
}

// Maps button names to actions, then attaches each to the button of that name; a name the layout
// lacks is skipped. Addresses are built inside the actions, so they are read at the tap and not
// when the screen opens.
void OtherScene::wireMenu() {
  _menu["btnWebsite"] = [] { openPage(websitePage("")); };
  _menu["btnFaq"] = [] { openPage(websitePage("/faq/index.html")); };
  _menu["btnTwitter"] = [] { openPage(getSocialUrl()); };
  _menu["btnPrivacypolicy"] = [] { openPage(websitePage("/game/privacy_policy.html")); };
  _menu["btnCopyright"] = [] { openPage(websitePage("/game/licenses.html")); };
  _menu["btnHowTo"] = [] { openPage(websitePage("/howto/index.html")); };
  _menu[OLD_DATA_BUTTON] = [this] { startOldVersion(); };
  for (const auto& [name, action] : _menu)
    if (auto* button = _layout->getChildByPath<engine::Widget>("middleNode/view/" + name))
      button->addClickEventListener([action = action](engine::Ref*) { action(); });
  // The local variable hides the method of the same name, hence this->back() in the handler.
  if (auto* back = _layout->getChildByPath<engine::Widget>("middleNode/btnBack"))
    back->addClickEventListener([this](engine::Ref*) { this->back(); });
  if (engine::Node* oldData = _layout->getChildByPath(std::string("middleNode/view/") + OLD_DATA_BUTTON))
    oldData->setVisible(GameSettings::getInstance()->getOldData());
}

// Gives the two input fields their digit filter and the panel its two buttons. The typed values
// are reduced to digits once more on reading, so the request doesn't depend on the filter having
// been set.
void OtherScene::wireTransfer() {
  if (!_transition) return;
  for (const char* path : {ID_FIELD, CODE_FIELD})
    if (auto* field = _transition->getChildByPath<engine::TextField>(path)) field->setInputFilter(digitsOf);
  if (auto* exec = _transition->getChildByName<engine::Widget>("btnExec"))
    exec->addClickEventListener([this](engine::Ref*) {
      const std::string id = Utils::onlyNumber(fieldText(_transition, ID_FIELD));
      const std::string code = Utils::onlyNumber(fieldText(_transition, CODE_FIELD));
      // A typed id must be backed by its code, so the check is on here, unlike for the stored id
      // in startOldVersion. The panel is hidden at once, without waiting for the answer.
      updateOldVersion(id, code, true);
      _transition->setVisible(false);
    });
  // The panel covers the screen's own buttons, so it carries its own way out.
  if (auto* cancel = _transition->getChildByName<engine::Widget>("btnCancel"))
    cancel->addClickEventListener([this](engine::Ref*) { _transition->setVisible(false); });
}

void OtherScene::back() { engine::Director::getInstance()->popScene(); }

void OtherScene::startOldVersion() {
  // Without the service there is nothing to look up: say so before asking for anything.
  if (!isTransferAvailable()) {
    showMessage(LegacyTransfer::getMessage(LegacyTransfer::Outcome::UNAVAILABLE));
    return;
  }
  const std::string userId = PlayerData::getInstance()->getUserId();
  if (!userId.empty()) {
    // The id comes from this player's own data, so no code is asked for and the check is off.
    updateOldVersion(userId, "", false);
    return;
  }
  CommonDialog::open(this, CommonDialog::DOUBLE, tr("確認"),
                            tr("旧バージョンのユーザーIDが見つかりませんでした。\nユーザーIDと引き継ぎコードを入力してユーザーを検索しますか？"),
                            [this](CommonDialog::RESULT result) {
                              if (result == CommonDialog::BUTTON_01 && _transition) _transition->setVisible(true);
                            });
}

void OtherScene::showMessage(const std::string& message) {
  CommonDialog::open(this, CommonDialog::SINGLE, tr(LegacyTransfer::DIALOG_TITLE), message, nullptr);
}

void OtherScene::updateOldVersion(const std::string& userId, const std::string& code, bool checkCode) {
  // Tested here too, as this method is public and the input panel's button reaches it without
  // passing startOldVersion.
  if (!isTransferAvailable()) {
    showMessage(LegacyTransfer::getMessage(LegacyTransfer::Outcome::UNAVAILABLE));
    return;
  }
  const std::string endpoint = LegacyTransfer::makeEndpoint(LegacyTransfer::getApiUrl());
  const std::string key = LegacyTransfer::getApiKey();
  // An id with too many digits is answered as not found without sending a request.
  if (userId.size() > LegacyTransfer::MAX_DIGITS) {
    showMessage(LegacyTransfer::getMessage(LegacyTransfer::Outcome::NOT_FOUND));
    return;
  }
  // The answer may come after the screen was popped.
  Common::httpPostWithBlocker(this, endpoint, LegacyTransfer::makeBody(userId), {LegacyTransfer::makeHeaderLine(key)},
                              [this, self = engine::RefPtr<OtherScene>(this), code, checkCode](const std::string& text) {
                                // Runs when the answer arrives; self keeps this object alive until
                                // then, and code is a copy because the caller's string may be
                                // gone.
                                const LegacyTransfer::Answer answer = LegacyTransfer::handleAnswer(text, checkCode, code);
                                if (answer.outcome != LegacyTransfer::Outcome::FOUND) {
                                  showMessage(LegacyTransfer::getMessage(answer.outcome));
                                } else if (_oldVersion) {
                                  if (auto* label = _oldVersion->getChildByName<engine::Text>("userData"))
                                    label->setString(LegacyTransfer::makeUserText(answer));
                                  if (auto* close = _oldVersion->getChildByName<engine::Widget>("btnClose"))
                                    close->addClickEventListener([this](engine::Ref*) { _oldVersion->setVisible(false); });
                                  _oldVersion->setVisible(true);
                                }
                              });
}
