// EnglishScreensTest.cpp: the screens built in English with the build's catalogue: the
// title with its repair dialog, the sync's error dialog with the offline offer, the select
// screen with its detail panel and pop-over, both settings tabs with the language row and
// the part types, the other screen with its dialog and transfer panel, both calibration
// steps, the result with its timing panel, and every skin's pause menu and telops. No label or button title the player can see may
// keep kana or kanji, apart from content names (titles, artists, readings, introductions)
// and "日本語" in the language row. The pictures go to KORUMELI_SCREENSHOT_DIR when set.
#include "ScreenshotEnv.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "base/AutoreleasePool.h"
#include "data/CatalogueReader.h"
#include "data/OfflineCatalogue.h"
#include "layout/LayoutReader.h"
#include "platform/AssetsManager.h"
#include "platform/ContentServer.h"
#include "platform/Localization.h"
#include "render/Renderer.h"
#include "render/SceneDrawer.h"
#include "scenes/CalibrationScene.h"
#include "scenes/ConfigScene.h"
#include "scenes/LoginScene.h"
#include "scenes/MusicInformation.h"
#include "scenes/MusicListController.h"
#include "scenes/OtherScene.h"
#include "scenes/ResultScene.h"
#include "scenes/SelectScene.h"
#include "scenes/TitleScene.h"
#include "scenes/game/Judge.h"
#include "sound/Sound.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/WidgetDrawing.h"
#include "support/GameRun.h"
#include "support/SoundWatch.h"

namespace {

// Kana, kanji, CJK punctuation and full-width forms.
bool hasJapanese(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (length == 3 && i + 2 < text.size()) {
      const uint32_t cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                          (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
      if ((cp >= 0x3000 && cp <= 0x9FFF) || (cp >= 0xFF00 && cp <= 0xFFEF)) return true;
    }
    i += static_cast<size_t>(length);
  }
  return false;
}

void collectNames(const MusicNode::Ptr& node, std::vector<std::string>& names) {
  if (!node) return;
  names.push_back(node->getName());
  for (const MusicNode::Ptr& child : node->getChildren()) collectNames(child, names);
}

}  // namespace

class EnglishScreens : public ScreenshotEnv {
 protected:
  void SetUp() override {
    ScreenshotEnv::SetUp();
    Localization::installLayoutHook();
    ASSERT_TRUE(Localization::getInstance()->setLanguage(Localization::ENGLISH));
  }
  void TearDown() override {
    engine::LayoutReader::setTextHook(nullptr);
    Localization::releaseInstance();
    ScreenshotEnv::TearDown();
    AssetsManager::releaseInstance();
  }

  // Content names, longest first: they are taken out of a text before it is checked.
  static std::vector<std::string> contentNames() {
    std::vector<std::string> names = {"日本語"};
    for (const music_info_t& m : MusicInfo::getInstance()->getInfoList())
      names.insert(names.end(), {m.title, m.artist_name, m.title_kana, m.comment});
    for (const artist_info_t& a : ArtistInfo::getInstance()->getInfoList())
      names.insert(names.end(), {a.artist_name, a.artist_name_kana, a.introduce});
    collectNames(MusicNode::getRootNode(), names);
    names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return names;
  }

  // The visible texts of a tree that keep Japanese once content names are taken out.
  static std::vector<std::string> japaneseLeft(engine::Node* root) {
    std::vector<std::string> left;
    const std::vector<std::string> names = contentNames();
    std::vector<engine::Node*> pending = {root};
    while (!pending.empty()) {
      engine::Node* node = pending.back();
      pending.pop_back();
      if (!node->isVisible()) continue;
      if (auto* label = dynamic_cast<engine::Text*>(node)) {
        std::string text = label->getString();
        for (const std::string& name : names)
          for (size_t at; (at = text.find(name)) != std::string::npos;) text.erase(at, name.size());
        if (hasJapanese(text)) left.push_back(label->getName() + ": " + label->getString());
      }
      for (engine::Node* child : node->getChildren()) pending.push_back(child);
    }
    return left;
  }

  void check(const std::string& name) {
    SDL_Surface* frame = capture(name + "-en");
    ASSERT_NE(frame, nullptr);
    SDL_FreeSurface(frame);
    EXPECT_EQ(japaneseLeft(engine::Director::getInstance()->getRunningScene()), std::vector<std::string>()) << name;
  }
  // Frames until done() holds, waiting a little between them for network answers.
  template <class Done>
  static bool waitFor(Done done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < limit) {
      runFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  template <class T>
  static T* layer() { return dynamic_cast<T*>(runningLayer()); }
};

TEST_F(EnglishScreens, TitleSelectSettingsOtherAndTheirDialogs) {
  runScene(TitleScene::createScene());
  check("title");
  layer<TitleScene>()->showRepairResult(true);
  check("title-repair");

  const music_info_t& music = MusicInfo::getInstance()->getInfoList().front();
  PlayData::getInstance()->setBrowserPath("/artist/" + std::to_string(music.user_id) + "/" + std::to_string(music.id));
  engine::Director::getInstance()->replaceScene(SelectScene::createScene());
  check("select");
  SelectScene::s_instance->getListController()->onCategoryChange("new");
  check("select-new");
  SelectScene::s_instance->getInformation()->open(music.id);
  check("detail");
  MusicInformation* information = SelectScene::s_instance->getInformation();
  information->setupPopupForArtistInfo(information->getDetail()->getChildByName("popover"), music.user_id);
  information->getPopoverTimeline()->play("open", false);
  check("detail-popover");

  engine::Director::getInstance()->pushScene(ConfigScene::createScene());
  check("settings-game");
  layer<ConfigScene>()->getGameScroll()->jumpToBottom();
  check("settings-language");
  layer<ConfigScene>()->showSkinTab();
  check("settings-skin");
  tap(layer<ConfigScene>()->getLayout()->getChildByPath("scrollSkin/bg/select"));  // the part types
  check("settings-parts");
  engine::Director::getInstance()->popScene();

  GameSettings::getInstance()->setValues(0, true);
  engine::Director::getInstance()->pushScene(OtherScene::createScene());
  check("other");
  layer<OtherScene>()->startOldVersion();
  check("other-confirm");
  layer<OtherScene>()->getChildByName("commonDialog")->removeFromParent();
  layer<OtherScene>()->getTransitionPanel()->setVisible(true);
  check("other-transfer");
}

TEST_F(EnglishScreens, CalibrationResultAndTheSyncsOfflineOffer) {
  const sound_info_t format{48000, 16, 2};
  ASSERT_EQ(sound::Sound::getInstance()->initialize(&format, sound::E_SOUND_DEVICE_VIRTUAL), 0);
  runScene(engine::Scene::create());
  engine::Director::getInstance()->pushScene(CalibrationScene::createScene({}, nullptr));
  check("calibration");
  layer<CalibrationScene>()->skipJudgeOffset();
  check("calibration-step2");
  engine::Director::getInstance()->popScene();
  runFrames(1);

  PlayData* play = PlayData::getInstance();
  play->setMusicId(MusicInfo::getInstance()->getInfoList().front().id);
  play->setResult(RESULT_CLEARED, 130, 96, 20, 4, 10, 88);
  std::vector<hit_record_t> hits;
  for (int i = 0; i < 120; ++i) hits.push_back({JUDGE_PERFECT, 14 + (i * 37) % 21 - 10});
  play->setHits(hits);
  engine::Director::getInstance()->replaceScene(ResultScene::createScene());
  runFrames(200);  // counted up: the front panel with its buttons is in
  check("result");

  // A kept catalogue and one package on the device, and no server: the dialog offers offline play.
  const music_info_t& music = MusicInfo::getInstance()->getInfoList().front();
  const std::vector<uint8_t> package = {'z', 'i', 'p'};
  ASSERT_TRUE(AssetsManager::getInstance()->writeAssetFile("music/" + music.hash_data + ".zip", &package, music.md5));
  ASSERT_TRUE(OfflineCatalogue::store(testing_support::readText(testing_support::buildPath("content/configs/configs.json"))));
  ContentServer::setBaseUrl("http://127.0.0.1:9/");
  engine::Director::getInstance()->replaceScene(LoginScene::createScene());
  runFrames(1);
  ASSERT_TRUE(waitFor([] { return runningLayer()->getChildByName("commonDialog") != nullptr; }));
  check("sync-offline-offer");

  engine::Director::getInstance()->end();
  engine::AutoreleasePool::getInstance().drain();
  testing_support::stopSoundEngine();
}

// The play field's layouts come with the skins; they are read through the same hook.
TEST_F(EnglishScreens, EverySkinsPauseMenuAndTelops) {
  const std::string skins = std::string(build_settings::BUILD_RESOURCES_DIR) + "/parts/skin";
  size_t read = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(skins)) {
    if (entry.path().extension() != ".csb") continue;
    engine::RefPtr<engine::Node> layout(engine::LayoutReader::createNode(entry.path().string()));
    ASSERT_TRUE(layout) << entry.path();
    EXPECT_EQ(japaneseLeft(layout.get()), std::vector<std::string>()) << entry.path();
    ++read;
  }
  EXPECT_GT(read, 10u);
}
