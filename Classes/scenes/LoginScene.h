// LoginScene.h: the loading screen between the title and the select screen. It
// fetches the catalogue, builds the catalogue and the browser tree, then downloads
// the artist pictures, jackets and previews the device lacks, with a progress bar,
// and opens the select screen once every file is stored and recorded. The local
// library's musics join the catalogue before the tree is built. The downloads are all
// handed to the HTTP client at once, in queue order; it runs a few at a time and they
// finish in any order. Files and records go to disk through an AssetBatchWriter, off
// this thread and in crash-safe batches. A catalogue that cannot be had
// (failed request, empty answer, a body that does not parse) gets a dialog with a
// retry; one that parses but lists no music opens the select screen with empty folders.
// Each catalogue read is kept; when a later start cannot get one, the dialog also offers
// to play offline: the kept catalogue's musics whose packages are on the device, and the
// local library's. Game thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/Layer.h"
#include "platform/Localization.h"

namespace engine {
class Node;
class Scene;
}

class AssetBatchWriter;

class LoginScene : public engine::Layer {
 public:
  struct asset_info_t {
    std::string path;  // relative to the content server's base address and to the asset directory
    std::string hash;  // recorded with the file when it is written
  };

  static engine::Scene* createScene();
  static LoginScene* create();
  bool init() override;
  void onExit() override;  // stops the batch writer: what it has not recorded is fetched next time

  LoginScene();
  ~LoginScene() override;

  void getGameData();  // clears the catalogues and requests the document
  void download();     // requests every queued file, or opens the select screen when there is none

  // The files of the current catalogue that are missing: artist pictures by ascending
  // artist id, then per music in catalogue order its jacket and its preview.
  static std::deque<asset_info_t> buildDownloadQueue();

  const std::deque<asset_info_t>& getQueue() const { return _queue; }  // as built
  size_t getTotal() const { return _total; }
  size_t getRemaining() const { return _remaining; }  // downloads not answered yet

  static constexpr const char* LAYOUT = "res/login/login.csb";
  static constexpr const char* ERROR_TITLE = N_("通信エラー");
  static constexpr const char* ERROR_MESSAGE =
      N_("楽曲データを取得できませんでした。\n通信環境をご確認のうえ、再試行してください。");
  static constexpr const char* RETRY_TITLE = N_("再試行");
  static constexpr const char* OFFLINE_NOTE = N_("ダウンロード済みの楽曲はオフラインで遊べます。");
  static constexpr const char* OFFLINE_TITLE = N_("オフラインで遊ぶ");

 private:
  void onGameData(const std::string& text);
  void onDownloaded(const asset_info_t& entry, const std::vector<uint8_t>* body);
  void onStored(size_t recorded, const std::vector<std::string>& failed);
  void showRetryDialog();
  void playOffline();

  engine::Node* _bar = nullptr;
  std::deque<asset_info_t> _queue;
  size_t _total = 0;
  size_t _remaining = 0;
  std::unique_ptr<AssetBatchWriter> _writer;
};
