// ScreenshotTest.cpp: renders the select screen (both lists out), the detail panel with
// its pop-over, both tabs of the settings screen and the other screen offscreen with the
// demo catalogue, and checks each picture is drawn. The pictures go to
// KORUMELI_SCREENSHOT_DIR when it is set (for looking at them), else to a temporary folder.
#include "SelectTestEnv.h"

#include "data/CatalogueReader.h"
#include "layout/Timeline.h"
#include "render/Renderer.h"
#include "render/SceneDrawer.h"
#include "scenes/ConfigScene.h"
#include "scenes/MusicInformation.h"
#include "scenes/MusicListController.h"
#include "scenes/MusicListItemManager.h"
#include "scenes/MusicSearchField.h"
#include "scenes/OtherScene.h"
#include "scenes/Common.h"
#include "scenes/SelectScene.h"
#include "ui/Widget.h"
#include "support/TestEngine.h"
#include "ui/WidgetDrawing.h"

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Distinct colours in a coarse sample of the frame: a blank or one-colour frame has few.
size_t colourCount(SDL_Surface* frame) {
  std::set<uint32_t> colours;
  for (int y = 0; y < frame->h; y += 7)
    for (int x = 0; x < frame->w; x += 7)
      colours.insert(static_cast<uint32_t*>(frame->pixels)[y * frame->pitch / 4 + x] & 0xF0F0F0F0u);
  return colours.size();
}

}  // namespace

class Screenshots : public SelectTestEnv {
 protected:
  void SetUp() override {
    SelectTestEnv::SetUp();
    const char* target = std::getenv("KORUMELI_SCREENSHOT_DIR");
    out = target ? target : testing_support::makeTempDir("select-shots");
    std::filesystem::create_directories(out);
    engine::RendererConfig config;
    config.headless = true;
    ASSERT_TRUE(renderer.init(config));
    engine::WidgetDrawing::install(drawer);
    drawer.install(*engine::Director::getInstance());
    MusicInfo::getInstance()->clear();
    ArtistInfo::getInstance()->clear();
    const std::string content = testing_support::buildPath("content/");
    ASSERT_TRUE(CatalogueReader::read(readText(content + "configs/configs.json")));
    std::filesystem::create_directories(dir + "/korumeli");
    for (const char* folder : {"music-image", "artist-image"})
      std::filesystem::copy(content + folder, dir + "/korumeli/" + folder,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    MusicNode::setup();
  }
  void TearDown() override {
    drawer.uninstall();
    SelectTestEnv::TearDown();
    renderer.shutdown();
  }
  void shoot(const std::string& name) {
    runFrames(40);
    SDL_Surface* frame = renderer.readFrame();
    ASSERT_NE(frame, nullptr);
    IMG_SavePNG(frame, (out + "/" + name + ".png").c_str());
    EXPECT_GT(colourCount(frame), 40u) << name;
    SDL_FreeSurface(frame);
  }
  static engine::Node* runningLayer() { return engine::Director::getInstance()->getRunningScene()->getChildren().at(0); }

  engine::Renderer renderer;
  engine::SceneDrawer drawer{renderer};
  std::string out;
};

TEST_F(Screenshots, SelectDetailSettingsAndOther) {
  const auto& musics = MusicInfo::getInstance()->getInfoList();
  ASSERT_FALSE(musics.empty());
  const music_info_t& music = musics.front();
  FavoriteMusic::getInstance()->setFavoriteMusic(music.id, true);
  play_result_t best;
  best.music_id = music.id;
  best.difficulty = DIFFICULTY_NORMAL;
  best.score = 987650;
  best.clear_rank = RANK_SS;
  best.combo_grade = 1;
  PlayerData::getInstance()->setPlayResult(&best);
  PlayData::getInstance()->setBrowserPath("/artist/" + std::to_string(music.user_id) + "/" + std::to_string(music.id));
  runScene(SelectScene::createScene());
  shoot("select");

  SelectScene* select = SelectScene::s_instance;
  select->getListController()->onCategoryChange("new");
  shoot("select-new");
  select->getInformation()->open(music.id);
  shoot("detail");
  select->getInformation()->setupPopupForArtistInfo(select->getInformation()->getDetail()->getChildByName("popover"),
                                                    music.user_id);
  select->getInformation()->getPopoverTimeline()->play("open", false);
  shoot("detail-popover");

  engine::Director::getInstance()->pushScene(ConfigScene::createScene());
  shoot("settings-game");
  auto* config = dynamic_cast<ConfigScene*>(runningLayer());
  config->showSkinTab();
  shoot("settings-skin");
  engine::Director::getInstance()->popScene();

  GameSettings::getInstance()->setValues(0, true);
  engine::Director::getInstance()->pushScene(OtherScene::createScene());
  shoot("other");
  auto* other = dynamic_cast<OtherScene*>(runningLayer());
  other->startOldVersion();  // no stored id: asks first
  shoot("other-confirm");
  other->getChildByName("commonDialog")->removeFromParent();
  other->getTransitionPanel()->setVisible(true);
  shoot("other-transfer");
}

// The field focused with a query typed through the text input: its results in the first
// list, the clear button and the focus line.
TEST_F(Screenshots, SelectWithASearchTyped) {
  PlayData::getInstance()->setBrowserPath("new");
  runScene(SelectScene::createScene());
  SelectScene* select = SelectScene::s_instance;
  ASSERT_NE(select->getSearchField(), nullptr);
  select->getSearchField()->focus();
  for (const char* typed : {"み", "ら", "い"}) engine::TouchDispatcher::getInstance()->dispatchTextInput(typed);
  EXPECT_EQ(select->getListController()->getCurrentPath(), "search");
  EXPECT_EQ(select->getListController()->getManager(0)->getRowCount(), 2) << "a title and an artist in katakana";
  shoot("select-search");
}
