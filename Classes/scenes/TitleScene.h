// TitleScene.h: the title screen: title animation, version, title music, data
// repair, and a touch anywhere that starts the start-up data sync.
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
  // repairData, then the dialog that says how it went.
  void onRepair();
  engine::Node* showRepairResult(bool succeeded);

  static constexpr const char* LAYOUT = "res/title/title.csb";
  static constexpr const char* BGM = "bgm/bgm_title.ogg";
  static constexpr const char* REPAIR_TITLE = N_("データ修復");
  static constexpr const char* REPAIR_DONE = N_("データ修復が完了しました。");
  static constexpr const char* REPAIR_FAILED =
      N_("データ修復に失敗しました。\nダウンロード済みのデータを削除できませんでした。");
};
