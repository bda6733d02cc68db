// LoginScene.cpp: catalogue request, download queue and progress, the retry dialog.
#include "scenes/LoginScene.h"

#include "base/Director.h"
#include "base/RefPtr.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "data/ArtistInfo.h"
#include "data/CatalogueReader.h"
#include "data/MusicInfo.h"
#include "data/MusicNode.h"
#include "library/LocalCatalogue.h"
#include "platform/AssetsManager.h"
#include "platform/ContentServer.h"
#include "platform/NativeBridgeAndroid.h"
#include "platform/Utils.h"
#include "scenes/Common.h"
#include "scenes/CommonDialog.h"
#include "scenes/SelectSceneFactory.h"
#include "ui/Button.h"

engine::Scene* LoginScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (LoginScene* layer = create()) scene->addChild(layer);
  return scene;
}

LoginScene* LoginScene::create() {
  auto* layer = new LoginScene();
  return engine::finishCreate(layer, layer->init());
}

bool LoginScene::init() {
  if (!engine::Layer::init()) return false;
  if (engine::Node* layout = Utils::createCSNode(LAYOUT)) {
    addChild(layout);
    engine::Node* loading = layout->getChildByName("loading");
    Common::setupLoading(loading);
    _bar = layout->getChildByPath("loading/bar");
    Common::setLoadingBarRate(_bar, 0.0f);
  }
  getGameData();
  return true;
}

void LoginScene::getGameData() {
  MusicInfo::getInstance()->clear();
  ArtistInfo::getInstance()->clear();
  // The answer may come after the screen has gone.
  Common::httpGetWithBlocker(nullptr, ContentServer::urlOf(ContentServer::CATALOGUE_PATH),
                             [self = engine::RefPtr<LoginScene>(this)](const std::string& text) {
                               if (self->isRunning()) self->onGameData(text);
                             });
}

void LoginScene::onGameData(const std::string& text) {
  if (text.empty()) {
    NativeBridgeAndroid::log("SYNC: no catalogue from the content server");
    showRetryDialog();
    return;
  }
  if (!CatalogueReader::read(text)) {
    // An answer that is not a catalogue at all (a portal's page, a cut body): ask again.
    NativeBridgeAndroid::log("SYNC: the catalogue from the content server does not parse");
    showRetryDialog();
    return;
  }
  // A catalogue without music still opens the select screen (empty folders), from which
  // the settings and the other screen can be reached.
  if (MusicInfo::getInstance()->getInfoList().empty()) NativeBridgeAndroid::log("SYNC: the catalogue lists no music");
  // The library's musics join the server's before the tree is built; they have no assets to fetch.
  library::LocalCatalogue::getInstance()->join();
  MusicNode::setup();
  _queue = buildDownloadQueue();
  _total = _queue.size();
  download();
}

std::deque<LoginScene::asset_info_t> LoginScene::buildDownloadQueue() {
  std::deque<asset_info_t> queue;
  auto add = [&queue](const std::string& path) {
    // The names come from the catalogue: one that would leave the asset directory is
    // neither requested nor written.
    if (!Utils::isSafeAssetPath(path)) {
      NativeBridgeAndroid::log("SYNC: skipped the unsafe asset name \"%s\"", path.c_str());
      return;
    }
    if (!AssetsManager::getInstance()->isExistAssetFile(path, "")) queue.push_back({path, ""});
  };
  for (const auto& [id, artist] : ArtistInfo::getInstance()->getInfoMap()) {
    if (!artist->hash_image.empty()) add("artist-image/" + artist->hash_image + ".jpg");
  }
  for (const music_info_t& music : MusicInfo::getInstance()->getInfoList()) {
    if (!music.hash_image.empty()) add("music-image/" + music.hash_image + ".jpg");
    if (!music.hash_index.empty()) add("music/" + music.hash_index + ".ogg");
  }
  return queue;
}

void LoginScene::download() {
  if (_queue.empty()) {
    engine::Director::getInstance()->replaceScene(SelectSceneFactory::createScene());
    return;
  }
  const asset_info_t entry = _queue.front();
  Common::httpGet(ContentServer::urlOf(entry.path), [self = engine::RefPtr<LoginScene>(this), entry](const std::vector<uint8_t>* body) mutable {
    if (body && !body->empty()) {
      if (!AssetsManager::getInstance()->writeAssetFile(entry.path, body, entry.hash)) {
        NativeBridgeAndroid::log("SYNC: could not store %s", entry.path.c_str());
      }
    } else {
      NativeBridgeAndroid::log("SYNC: could not download %s", entry.path.c_str());
    }
    engine::Scheduler::performFunctionInMainThread([self = std::move(self)] {
      if (self->isRunning()) self->onDownloaded();
    });
  });
}

void LoginScene::onDownloaded() {
  if (!_queue.empty()) _queue.pop_front();
  if (_total > 0) {
    Common::setLoadingBarRate(_bar, static_cast<float>(_total - _queue.size()) / static_cast<float>(_total));
  }
  download();
}

void LoginScene::showRetryDialog() {
  engine::Node* dialog = CommonDialog::open(this, CommonDialog::SINGLE, ERROR_TITLE, ERROR_MESSAGE,
                                            [this](CommonDialog::RESULT) { getGameData(); });
  if (!dialog) {
    // Without the dialog's layout, keep asking at a calm pace instead of standing still.
    scheduleOnce([this](float) { getGameData(); }, 3.0f, "sync_retry");
    return;
  }
  if (auto* button = dialog->getChildByPath<engine::Button>("dialog/single/btnClose")) {
    button->setTitleText(RETRY_TITLE);
  }
}
