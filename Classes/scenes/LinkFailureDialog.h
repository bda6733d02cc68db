// LinkFailureDialog.h: tells the player that a page (the web site, the social page, a
// share) could not be opened in the browser, with the address to type in by hand.
// install() makes it the URL opener's failure listener for the whole run: the report
// may come a while after the click (xdg-open ends when the browser has the page), so
// the dialog goes on whatever screen is shown then; a play in progress is left alone
// and the failure only logged. Game thread only.
#pragma once

#include <string>

#include "platform/Localization.h"

namespace engine {
class Node;
}

class LinkFailureDialog {
 public:
  static void install();
  static void uninstall();  // before the engine context goes

  // The dialog on the running scene, with the address when it is a plain http(s) one;
  // null (with a log line) during a play or without a scene.
  static engine::Node* show(const std::string& url);

  static constexpr const char* TITLE = N_("ブラウザ");
  static constexpr const char* MESSAGE = N_("ブラウザでページを開けませんでした。\n次のアドレスをブラウザに入力してください。");
  static constexpr const char* REFUSED = N_("このページは開けません。");
};
