// TitleScene.h: the title screen: title animation, version, title music, data
// repair (after a confirmation), a touch anywhere that starts the start-up data
// sync, and Escape, which asks whether to quit the game.
#pragma once

#include <functional>
#include <string>

#include "base/Layer.h"
#include "platform/Localization.h"

namespace engine {
class Scene;
}

class TitleScene : public engine::Layer {
 public:
  static engine::Scene* createScene();
  static TitleScene* create();
  bool init() override;

  // Removes one directory with its contents; true when it is gone afterwards.
  using Remover = std::function<bool(const std::string& path)>;

  // Removes the downloaded files (music, jackets, artist pictures, skins) with their
  // folders, every one even when an earlier one fails. True when every folder is gone
  // afterwards (one that was not there counts). remove: the engine's file utilities by default.
  static bool repairData(const Remover& remove = nullptr);
  // Asks first, since the downloaded files go; on "yes" repairData, then the dialog that
  // says how it went. Returns the question's dialog.
  engine::Node* onRepair();
  engine::Node* showRepairResult(bool succeeded);
  // Escape: asks whether to quit; "yes" ends the application's loop after this frame.
  engine::Node* confirmQuit();

  static constexpr const char* LAYOUT = "res/title/title.csb";
  static constexpr const char* BGM = "bgm/bgm_title.ogg";
  static constexpr const char* REPAIR_TITLE = N_("データ修復");
  static constexpr const char* REPAIR_DONE = N_("データ修復が完了しました。");
  static constexpr const char* REPAIR_FAILED =
      N_("データ修復に失敗しました。\nダウンロード済みのデータを削除できませんでした。");
  static constexpr const char* REPAIR_CONFIRM =
      N_("ダウンロード済みの楽曲・画像・スキンのデータを削除します。\n削除したデータは次回の通信時に再取得されます。\nよろしいですか？");
  static constexpr const char* QUIT_TITLE = N_("終了");
  static constexpr const char* QUIT_CONFIRM = N_("ゲームを終了しますか？");

 private:
  void listenForBack();
};
