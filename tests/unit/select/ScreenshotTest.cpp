// ScreenshotTest.cpp: renders the select screen (both lists out), the detail panel with
// its pop-over, both tabs of the settings screen and its lane bindings, both steps of the calibration, the
// result screen's timing panel and the other screen offscreen with the demo catalogue
// (and once with local musics beside it), and checks each picture is drawn. The pictures
// go to KORUMELI_SCREENSHOT_DIR when it is set (for looking at them), else to a temporary folder.
#include "ScreenshotEnv.h"

#include "data/CatalogueReader.h"
#include "layout/Timeline.h"
#include "library/LocalCatalogue.h"
#include "render/Renderer.h"
#include "render/SceneDrawer.h"
#include "base/AutoreleasePool.h"
#include "scenes/CalibrationScene.h"
#include "scenes/ConfigScene.h"
#include "scenes/KeyBindingScene.h"
#include "scenes/ResultScene.h"
#include "scenes/game/Judge.h"
#include "sound/Sound.h"
#include "sound/SoundDeviceVirtual.h"
#include "scenes/MusicInformation.h"
#include "scenes/MusicListController.h"
#include "scenes/MusicListItemManager.h"
#include "scenes/MusicSearchField.h"
#include "scenes/OtherScene.h"
#include "scenes/Common.h"
#include "scenes/SelectScene.h"
#include "support/SoundWatch.h"
#include "support/LibraryRows.h"
#include "ui/Widget.h"
#include "support/TestEngine.h"
#include "ui/ScrollView.h"
#include "ui/WidgetDrawing.h"

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// Distinct colours in a coarse sample of the frame: a blank or one-colour frame has few.
size_t colourCount(SDL_Surface* frame) {
  std::set<uint32_t> colours;
  for (int y = 0; y < frame->h; y += 7)
    for (int x = 0; x < frame->w; x += 7)
      colours.insert(static_cast<uint32_t*>(frame->pixels)[y * frame->pitch / 4 + x] & 0xF0F0F0F0u);
  return colours.size();
}

}  // namespace

class Screenshots : public ScreenshotEnv {
 protected:
  void shoot(const std::string& name) {
    SDL_Surface* frame = capture(name);
    ASSERT_NE(frame, nullptr);
    EXPECT_GT(colourCount(frame), 40u) << name;
    SDL_FreeSurface(frame);
  }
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
  config->showGameTab();
  config->getGameScroll()->jumpToBottom();
  shoot("settings-game-end");
  config->openKeyBindings();
  shoot("key-bindings");
  engine::Director::getInstance()->popScene();
  runFrames(1);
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
// list, two local musics among them, the clear button and the focus line.
TEST_F(Screenshots, SelectWithASearchTyped) {
  library::LibraryIndex index;
  ASSERT_TRUE(index.open(dir + "/"));
  ASSERT_EQ(testing_support::addLibraryRows(
                index, {{"ﾐﾗｲ Drive", "", "Korumeli Tests", "", 4, 9, 1700000000000, 400},
                        {"夜明けの桟橋", "よあけのさんばし", "未来楽団", "みらいがくだん", 6, 12, 1700000100000, 400}})
                .size(),
            2u);
  library::LocalCatalogue::getInstance()->join();
  MusicNode::setup();
  PlayData::getInstance()->setBrowserPath("new");
  runScene(SelectScene::createScene());
  SelectScene* select = SelectScene::s_instance;
  ASSERT_NE(select->getSearchField(), nullptr);
  select->getSearchField()->focus();
  for (const char* typed : {"み", "ら", "い"}) engine::TouchDispatcher::getInstance()->dispatchTextInput(typed);
  EXPECT_EQ(select->getListController()->getCurrentPath(), "search");
  EXPECT_EQ(select->getListController()->getManager(0)->getRowCount(), 4)
      << "a local title in half-width katakana, a local artist's reading, the server's title and artist in katakana";
  shoot("select-search");
}

// Step 1 after 26 taps about 20 ms late, step 2 with two notes on the lane, and a
// result of 120 taps spread around +14 ms with the music offset offer.
TEST_F(Screenshots, CalibrationStepsAndTheResultsTimingPanel) {
  const sound_info_t format{48000, 16, 2};
  ASSERT_EQ(sound::Sound::getInstance()->initialize(&format, sound::E_SOUND_DEVICE_VIRTUAL), 0);
  auto mixTo = [](const CalibrationScene* calibration, int64_t ms) {
    while (calibration->getClickTime() < ms) sound::Sound::getInstance()->getVirtualDevice()->renderBlocks(1);
  };
  runScene(engine::Scene::create());
  engine::Director::getInstance()->pushScene(CalibrationScene::createScene({}, nullptr));
  runFrames(1);
  auto* calibration = dynamic_cast<CalibrationScene*>(runningLayer());
  ASSERT_NE(calibration, nullptr);
  shoot("calibration-count-in");
  const engine::Vec2 mark = calibration->getLayout()->getChildByPath("step1/beatMark")->convertToWorldSpace({80, 80});
  for (int beat = 0; beat < 26; ++beat) {
    mixTo(calibration, 2000 + 500 * beat + 12 + (beat * 7) % 17);
    touch(engine::TouchPhase::Began, mark);
    touch(engine::TouchPhase::Ended, mark);
  }
  mixTo(calibration, 2000 + 500 * 26 + 40);  // just after a beat: the mark is lit
  shoot("calibration-step1");
  calibration->applyJudgeOffset();
  mixTo(calibration, 1700);
  shoot("calibration-step2");
  engine::Director::getInstance()->popScene();
  runFrames(1);

  PlayData* play = PlayData::getInstance();
  play->setMusicId(MusicInfo::getInstance()->getInfoList().front().id);
  play->setResult(RESULT_CLEARED, 130, 96, 20, 4, 10, 88);
  std::vector<hit_record_t> hits;
  for (int i = 0; i < 120; ++i) {
    const int error = 14 + ((i * 37) % 61) - 30 + ((i * 11) % 23) - 11;
    const int d = std::abs(error);
    hits.push_back({d < 42 ? JUDGE_PERFECT : d < 85 ? JUDGE_GREAT : JUDGE_GOOD, error});
  }
  play->setHits(hits);
  engine::Director::getInstance()->replaceScene(ResultScene::createScene());
  shoot("result-timing");

  engine::Director::getInstance()->end();
  engine::AutoreleasePool::getInstance().drain();
  testing_support::stopSoundEngine();
}

// The demo catalogue with two imported musics (their jackets drawn at import size) and the
// detail panel of one: the LOCAL tags, the remove button and the drawn artist picture.
TEST_F(Screenshots, SelectWithLocalMusics) {
  library::LibraryIndex index;
  ASSERT_TRUE(index.open(dir + "/"));
  const auto ids = testing_support::addLibraryRows(
      index, {{"Harbour Tone", "", "Korumeli Tests", "", 4, 9, 1700000000000, 400},
              {"夜明けの桟橋", "よあけのさんばし", "港の楽団", "みなとのがくだん", 6, 12, 1700000100000, 400}});
  ASSERT_EQ(ids.size(), 2u);
  library::LocalCatalogue::getInstance()->join();
  MusicNode::setup();
  PlayData::getInstance()->setBrowserPath("new");
  runScene(SelectScene::createScene());
  shoot("select-local");
  SelectScene::s_instance->getInformation()->open(ids[1]);
  shoot("detail-local");
  SelectScene::s_instance->getListController()->onCategoryChange("artist");
  SelectScene::s_instance->getInformation()->close();
  shoot("select-local-artists");
}
