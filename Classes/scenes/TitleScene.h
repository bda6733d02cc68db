// TitleScene.h: the title screen: title animation, version, title music, data
// repair, and a touch anywhere that starts the start-up data sync.
#pragma once

#include "base/Layer.h"

namespace engine {
class Scene;
}

class TitleScene : public engine::Layer {
 public:
  static engine::Scene* createScene();
  static TitleScene* create();
  bool init() override;

  // Removes the downloaded files (music, jackets, artist pictures, skins) with their
  // folders. True when every folder is gone afterwards (one that was not there counts).
  static bool repairData();
  // repairData, then the dialog that says how it went.
  void onRepair();

  static constexpr const char* LAYOUT = "res/title/title.csb";
  static constexpr const char* BGM = "bgm/bgm_title.ogg";
  static constexpr const char* REPAIR_TITLE = "データ修復";
  static constexpr const char* REPAIR_DONE = "データ修復が完了しました。";
  static constexpr const char* REPAIR_FAILED =
      "データ修復に失敗しました。\nダウンロード済みのデータを削除できませんでした。";
};
