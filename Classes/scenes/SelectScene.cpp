// SelectScene.cpp: the music select screen and its banner.
#include "scenes/SelectScene.h"

#include "base/Director.h"
#include "base/Log.h"
#include "base/Scene.h"
#include "input/KeyboardListener.h"
#include "input/TouchDispatcher.h"
#include "layout/Timeline.h"
#include "data/MusicInfo.h"
#include "platform/AdBannerView.h"
#include "platform/ContentServer.h"
#include "platform/FirebaseManager.h"
#include "platform/NativeBridge.h"
#include "platform/Utils.h"
#include "scenes/ConfigScene.h"
#include "scenes/MusicInformation.h"
#include "scenes/MusicListController.h"
#include "scenes/MusicSearchField.h"
#include "scenes/OtherScene.h"
#include "scenes/SelectSceneController.h"
#include "scenes/game/PlayData.h"
#include "ui/Widget.h"

// Assembles the music select screen and hands over to a play. init loads the layout first, because
// the panel, list, search field and controller are built on it or read it back through the
// getters. The banner then advances in steps: setupBanner starts its initialisation, update polls
// for the result and requests one ad, and the paths that leave the screen hide it. onPlayButton
// copies the chosen music's package data into PlayData before the installed factory makes the play
// scene.
SelectScene* SelectScene::s_instance = nullptr;

namespace {

// A function-local static is constructed on first use, so the factory can be installed at any
// point of start-up, whatever the order of static initialisation.
SelectScene::SceneFactory& playSceneFactory() {
  static SelectScene::SceneFactory factory;
  return factory;
}

}  // namespace

void SelectScene::setPlaySceneFactory(SceneFactory factory) { playSceneFactory() = std::move(factory); }

engine::Scene* SelectScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  SelectScene* layer = SelectScene::create();
  if (!scene || !layer) return nullptr;
  scene->addChild(layer);
  return scene;
}

SelectScene* SelectScene::create() {
  auto* scene = new SelectScene();
  return engine::finishCreate(scene, scene->init());
}

SelectScene::~SelectScene() {
  // A replacement screen may already have registered itself in init before this one is destroyed;
  // the test keeps its pointer intact.
  if (s_instance == this) s_instance = nullptr;
}

bool SelectScene::init() {
  if (!Layer::init()) return false;
  s_instance = this;
  _layout = Utils::createCSNodeWithTimeline(LAYOUT, &_timeline);
  if (!_layout) return false;
  addChild(_layout);
  _information = MusicInformation::create();
  if (_information) addChild(_information);
  _listController = MusicListController::create(_layout, _information);
  _controller = SelectSceneController::create();
  // The list and scene controllers are required. The detail panel and the search field may be
  // missing, which is why later uses test them for null.
  if (!_listController || !_controller) return false;
  // setup reads the layout and the main timeline from this object, so both must be set by now.
  _controller->setup(this);
  addChild(_listController);
  addChild(_controller);
  _searchField = MusicSearchField::create(_layout, _listController);
  if (_searchField) addChild(_searchField);
  if (_timeline) _timeline->pause();
  setupBanner();
  // The listener holds its own copy of make, since the parameter is gone when the click comes. A
  // path absent from the layout is skipped.
  auto pushOver = [this](const char* path, std::function<engine::Scene*()> make) {
    if (auto* button = _layout->getChildByPath<engine::Widget>(path))
      button->addClickEventListener([this, make](engine::Ref*) {
        hideBanner();
        if (engine::Scene* scene = make()) engine::Director::getInstance()->pushScene(scene);
      });
  };
  pushOver("middleNode/btnConfig", [] { return ConfigScene::createScene(); });
  pushOver("middleNode/btnOther", [] { return OtherScene::createScene(); });
  wireKeys();
  // Without this update is not called each frame, and the banner would stay initialised but never
  // load.
  scheduleUpdate();
  return true;
}

void SelectScene::wireKeys() {
  engine::KeyboardListener* keys = engine::KeyboardListener::create();
  // Escape closes the detail panel first, then clears a focused search, then goes up.
  keys->onKeyPressed = [this](engine::KeyCode key) {
    // An open panel takes precedence over a focused search: Back then goes to the controller and
    // leaves the search text alone, and Find is ignored.
    const bool typing = _searchField && _searchField->isFocused();
    const bool panelOpen = _information && _information->isOpened();
    if (key == engine::KeyCode::Back) {
      if (typing && !panelOpen)
        _searchField->clearAndLeave();
      else if (_controller)
        _controller->back();
    } else if (key == engine::KeyCode::Find && _searchField && !panelOpen) {
      _searchField->focus();
    } else if (key == engine::KeyCode::Enter && typing) {
      _searchField->leave();
    }
  };
  engine::TouchDispatcher::getInstance()->addListener(keys, this);
}

void SelectScene::setupBanner() {
  _banner = FirebaseManager::getInstance()->getAdsService().createBannerView();
  if (!_banner) return;
  _bannerInit = _banner->initialize(NativeBridge::getAdParent(), FirebaseManager::getBannerAdUnitId(),
                                    AdBannerView::STANDARD_WIDTH, AdBannerView::STANDARD_HEIGHT);
}

void SelectScene::hideBanner() {
  if (_banner) _banner->hide();
}

void SelectScene::update(float) {
  // Runs every frame, so it must fall through just once. A default _bannerLoad is INVALID, meaning
  // no ad has been requested; as soon as the future from loadAd reports another status, later
  // frames stop here.
  if (!_banner || !_bannerInit.isComplete() || _bannerLoad.status() != AdFuture::Status::INVALID) return;
  _banner->show();
  _bannerLoad = _banner->loadAd();
  _banner->moveTo(AdBannerView::Position::BOTTOM);
}

void SelectScene::onPlayButton() {
  if (_banner) {
    _banner->hide();
    _banner->destroy();
  }
  // The play reads its package from these; they follow the chosen music.
  PlayData* playData = PlayData::getInstance();
  // For the hash "abc" both the local path and the server address are built from "music/abc.zip".
  // An id not in the catalogue leaves the package fields as they were.
  if (const music_info_t* music = MusicInfo::getInstance()->getInfo(playData->getMusicId())) {
    const std::string path = "music/" + music->hash_data + ".zip";
    playData->setPackageName(music->hash_data);
    playData->setPackagePath(path);
    playData->setPackageAddress(ContentServer::urlOf(path));
    playData->setPackageKey(music->bf_key);
  }
  const SceneFactory& factory = playSceneFactory();
  // Covers both a factory that was not installed and one that returns null; either way this screen
  // stays.
  engine::Scene* play = factory ? factory() : nullptr;
  if (!play) {
    engine::log("SELECT", "no play screen to open");
    return;
  }
  engine::Director::getInstance()->replaceScene(play);
}
