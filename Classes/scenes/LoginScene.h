// LoginScene.h: the loading screen between the title and the select screen. It
// fetches the catalogue, builds the catalogue and the browser tree, then downloads
// the artist pictures, jackets and previews the device lacks, one at a time, with
// a progress bar, and opens the select screen. The local library's musics join the
// catalogue before the tree is built. A catalogue that cannot be had
// (failed request, empty answer, a body that does not parse) gets a dialog with a
// retry; one that parses but lists no music opens the select screen with empty folders.
// Game thread only.
#pragma once

#include <deque>
#include <string>

#include "base/Layer.h"

namespace engine {
class Node;
class Scene;
}

class LoginScene : public engine::Layer {
 public:
  struct asset_info_t {
    std::string path;  // relative to the content server's base address and to the asset directory
    std::string hash;  // recorded with the file when it is written
  };

  static engine::Scene* createScene();
  static LoginScene* create();
  bool init() override;

  void getGameData();  // clears the catalogues and requests the document
  void download();     // the next download, or the select screen once the queue is empty

  // The files of the current catalogue that are missing: artist pictures by ascending
  // artist id, then per music in catalogue order its jacket and its preview.
  static std::deque<asset_info_t> buildDownloadQueue();

  const std::deque<asset_info_t>& getQueue() const { return _queue; }
  size_t getTotal() const { return _total; }

  static constexpr const char* LAYOUT = "res/login/login.csb";
  static constexpr const char* ERROR_TITLE = "通信エラー";
  static constexpr const char* ERROR_MESSAGE =
      "楽曲データを取得できませんでした。\n通信環境をご確認のうえ、再試行してください。";
  static constexpr const char* RETRY_TITLE = "再試行";

 private:
  void onGameData(const std::string& text);
  void onDownloaded();
  void showRetryDialog();

  engine::Node* _bar = nullptr;
  std::deque<asset_info_t> _queue;
  size_t _total = 0;
};
