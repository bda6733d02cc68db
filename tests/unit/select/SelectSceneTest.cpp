// SelectSceneTest.cpp: the music select screen: path navigation, the active category
// button and the sort panel, the detail panel's back order and difficulty switch, the
// banner's call order and the Escape key.
#include "SelectTestEnv.h"

#include "layout/Timeline.h"
#include "platform/Utils.h"
#include "scenes/Common.h"
#include "scenes/MusicInformation.h"
#include "scenes/MusicListController.h"
#include "scenes/MusicListItem.h"
#include "scenes/MusicListItemManager.h"
#include "scenes/SelectScene.h"
#include "scenes/SelectSceneController.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <algorithm>

namespace {

// Exercises the select screen by opening it on a chosen browser path, acting through taps,
// controller calls or keys, and reading back the lists, the detail panel and the shared player
// data. The fixture's open must run before list or scene is used, since it fills both from the
// created scene. Paths are the common thread: "new" is a category, "/title/あ" a folder in it, and
// "/new/102" a selected music. PlayData, PlayerData, PlayerSettings and FavoriteMusic are
// singletons, so tests prepare them before the screen reads them. Text lookups give "<missing>"
// for an absent node, so a comparison fails with a readable value instead of a null access.
std::string textAt(engine::Node* root, const char* path) {
  auto* text = dynamic_cast<engine::Text*>(root->getChildByPath(path));
  return text ? text->getString() : "<missing>";
}

// Names of the nodes the rows of a list show, top first.
std::vector<std::string> rowNames(MusicListItemManager* manager) {
  std::vector<std::string> names;
  for (int k = 0; k < manager->getRowCount(); ++k) names.push_back(manager->getRow(k)->getMusicNode()->getName());
  return names;
}

// The row view showing the node named name, once the rows have had their views.
engine::Node* rowButton(MusicListItemManager* manager, const std::string& name) {
  for (int k = 0; k < manager->getRowCount(); ++k) {
    MusicListItem* row = manager->getRow(k);
    // A row without a view is passed over like one with another name, so the caller gets null
    // until the row has been given its view.
    if (row->getMusicNode()->getName() != name || !row->getView()) continue;
    // Music rows and folder rows keep their button under different parts of the view, so the
    // node's type decides the path.
    const char* part = row->getMusicNode()->getType() == MusicNode::TYPE_MUSIC ? "music/button" : "folder/button";
    return row->getView()->getChildByPath(part);
  }
  return nullptr;
}

}  // namespace

// Opens the select screen for a test and finds its category buttons. The scene and list pointers
// belong to the latest open.
class SelectScreen : public SelectTestEnv {
 protected:
  void open(const std::string& browserPath = "", bool retry = false) {
    // Both values are stored before the scene is created, because they decide how it starts: the
    // path picks the lists, and retry reopens the detail panel for the path's music.
    PlayData::getInstance()->setBrowserPath(browserPath);
    PlayData::getInstance()->setRetry(retry);
    runScene(SelectScene::createScene());
    scene = SelectScene::s_instance;
    ASSERT_NE(scene, nullptr);
    list = scene->getListController();
    runFrames(30);
  }
  std::string marked() const {
    for (const auto& [name, entry] : list->getCategoryButtons())
      if (entry.button && entry.button == list->getMarkedButton()) return name;
    return "";
  }
  engine::Button* sortButton(const char* name) const {
    // Sort buttons share the category map under a longer key, for example
    // "sortMusic/sortMusic/btnNew". An unknown name throws from at() instead of returning null.
    return list->getCategoryButtons().at(std::string("sortMusic/sortMusic/") + name).button;
  }

  SelectScene* scene = nullptr;
  MusicListController* list = nullptr;
};

TEST_F(SelectScreen, FirstStartShowsNewWithTheMusicButtonAndNewSortCurrent) {
  open();
  EXPECT_EQ(list->getCurrentPath(), "new");
  EXPECT_EQ(rowNames(list->getManager(0)), (std::vector<std::string>{"101", "102", "103"}));
  EXPECT_EQ(marked(), "btnMusic");
  EXPECT_EQ(list->getHighlight()->getPosition().x, list->getMarkedButton()->getPosition().x);
  EXPECT_GT(list->getSortTimeline()->getCurrentFrame(), 0) << "the sort panel opened";
  // The current sort's button is disabled with a white title, while the others stay enabled in
  // black. The pair of checks on btnTitle shows the difference.
  EXPECT_FALSE(sortButton("btnNew")->isEnabled());
  EXPECT_EQ(sortButton("btnNew")->getTitleColor(), engine::Color3B::WHITE);
  EXPECT_TRUE(sortButton("btnTitle")->isEnabled());
  EXPECT_EQ(sortButton("btnTitle")->getTitleColor(), engine::Color3B::BLACK);
  EXPECT_FALSE(list->isOpen());
}

TEST_F(SelectScreen, TitleInitialOpensTheSecondListAndBackClosesIt) {
  open("/title/あ");
  EXPECT_EQ(rowNames(list->getManager(0)), (std::vector<std::string>{"あ", "い"}));
  EXPECT_TRUE(list->getManager(0)->getRow(0)->isSelected());
  // The first list holds the initials and the second the musics under the chosen one: 101 is あさ
  // and 103 is あめ, while 102, いぬ, belongs under い.
  EXPECT_EQ(rowNames(list->getManager(1)), (std::vector<std::string>{"101", "103"}));
  EXPECT_TRUE(list->isOpen());
  EXPECT_EQ(marked(), "btnMusic");
  EXPECT_FALSE(sortButton("btnTitle")->isEnabled());
  EXPECT_TRUE(sortButton("btnNew")->isEnabled());

  list->setupList("/title/あ/101", false);
  EXPECT_EQ(PlayData::getInstance()->getMusicId(), MUSIC_ASA);
  // One step back drops both the music and its initial, from "/title/あ/101" to "title", and stores
  // the new path in PlayData too.
  EXPECT_TRUE(list->back());
  EXPECT_EQ(list->getCurrentPath(), "title");
  EXPECT_EQ(PlayData::getInstance()->getBrowserPath(), "title");
  runFrames(30);
  EXPECT_FALSE(list->isOpen()) << "the second list slid out";
  EXPECT_FALSE(list->back()) << "a category's top level";
}

TEST_F(SelectScreen, BackTable) {
  open();
  // Each case gives a starting path, whether back moves, and the path afterwards. A music inside a
  // folder goes straight to its category, so "/artist/1/101" gives "artist". "/new/101" has no
  // folder level, so back returns false and the selection stays.
  struct Case {
    const char* from;
    bool moved;
    const char* to;
  } cases[] = {
      {"/artist/1/101", true, "artist"}, {"/artist/1", true, "artist"}, {"/new/101", false, "/new/101"},
      {"new", false, "new"},             {"/difficulty/3", true, "difficulty"},
  };
  for (const Case& c : cases) {
    // The path is set afresh for each case, so no result depends on the case before it.
    list->setupList(c.from, false);
    EXPECT_EQ(list->back(), c.moved) << c.from;
    EXPECT_EQ(list->getCurrentPath(), c.to) << c.from;
  }
}

TEST_F(SelectScreen, ArtistAndFavouriteCategoriesCloseTheSortPanel) {
  open();
  // The favourite is added after the screen has opened, so the category change has to show a
  // folder that differs from the one built at the start.
  FavoriteMusic::getInstance()->setFavoriteMusic(MUSIC_AME, true);
  list->onCategoryChange("favorite");
  EXPECT_EQ(rowNames(list->getManager(0)), (std::vector<std::string>{"103"})) << "rebuilt before it is shown";
  EXPECT_EQ(marked(), "btnFav");
  // No frame runs between the category change and this check, so the sort panel must be at its
  // first frame at once, not on its way there.
  EXPECT_EQ(list->getSortTimeline()->getCurrentFrame(), 0);
  EXPECT_FALSE(list->getSortTimeline()->isPlaying());

  FavoriteMusic::getInstance()->setFavoriteMusic(MUSIC_ASA, true);
  // The favourite category is already current here, and choosing it again must still refill the
  // list. Music 101 comes first although it was marked last.
  list->onCategoryChange("favorite");
  EXPECT_EQ(rowNames(list->getManager(0)), (std::vector<std::string>{"101", "103"})) << "the refilled folder shows";

  list->onCategoryChange("artist");
  EXPECT_EQ(marked(), "btnArtist");
}

TEST_F(SelectScreen, FirstTapSelectsSecondTapOpensTheDetailPanel) {
  open();
  MusicListItemManager* rows = list->getManager(0);
  tap(rowButton(rows, "102"));
  EXPECT_EQ(list->getCurrentPath(), "/new/102");
  EXPECT_EQ(PlayData::getInstance()->getMusicId(), MUSIC_INU);
  // The rows are 101, 102 and 103, so index 1 is the tapped music.
  EXPECT_TRUE(rows->getRow(1)->isSelected());
  EXPECT_FALSE(scene->getInformation()->isOpened());

  tap(rowButton(rows, "102"), {0, 30});  // a drag over the selected row scrolls
  EXPECT_FALSE(scene->getInformation()->isOpened());

  tap(rowButton(rows, "102"));
  EXPECT_TRUE(scene->getInformation()->isOpened());
  EXPECT_EQ(scene->getInformation()->getMusicId(), MUSIC_INU);
}

TEST_F(SelectScreen, DragAcrossTheFavouriteBoxLeavesTheFavourite) {
  open();
  runFrames(2);
  MusicListItem* row = list->getManager(0)->getRow(0);
  ASSERT_NE(row->getView(), nullptr);
  auto* fav = dynamic_cast<engine::CheckBox*>(row->getView()->getChildByPath("music/fav"));
  // The press starts on the box but moves 14 units before it is released, which must not toggle
  // it. The plain tap below shows that the same box does respond.
  tap(fav, {0, 14});
  EXPECT_FALSE(FavoriteMusic::getInstance()->isFavoriteMusic(MUSIC_ASA));
  EXPECT_FALSE(fav->isSelected());
  tap(fav);
  EXPECT_TRUE(FavoriteMusic::getInstance()->isFavoriteMusic(MUSIC_ASA));
}

TEST_F(SelectScreen, BackClosesThePopoverThenThePanelThenGoesUp) {
  open("/artist/2/103", true);
  MusicInformation* info = scene->getInformation();
  ASSERT_TRUE(info->isOpened()) << "a retry reopens the panel";
  runFrames(20);
  tap(info->getDetail()->getChildByName("btnArtist"));
  runFrames(20);
  engine::Node* popover = info->getDetail()->getChildByName("popover");
  EXPECT_TRUE(Utils::isBetweenAnimation(info->getPopoverTimeline(), "open"));
  EXPECT_EQ(textAt(popover, "window/txtTitle"), "アーティスト情報");
  EXPECT_TRUE(popover->getChildByPath("window/btnWebsite")->isVisible());
  auto* sns = dynamic_cast<engine::Button*>(popover->getChildByPath("window/btnSns"));
  EXPECT_EQ(sns->getLook().picture, "resources/btn_sns_twitter.png") << "twitter wins over facebook";
  auto* scroll = dynamic_cast<engine::ScrollView*>(popover->getChildByPath("window/scroll"));
  EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, 3 * scroll->getContentSize().height);

  // Back peels off one layer per call: first the popover, then the panel, and then the list path.
  // The path must stay "/artist/2/103" until the panel has closed.
  scene->getController()->back();
  runFrames(20);
  EXPECT_FALSE(Utils::isBetweenAnimation(info->getPopoverTimeline(), "open"));
  EXPECT_TRUE(info->isOpened());
  scene->getController()->back();
  EXPECT_FALSE(info->isOpened());
  EXPECT_EQ(list->getCurrentPath(), "/artist/2/103");
  scene->getController()->back();
  EXPECT_EQ(list->getCurrentPath(), "artist");
}

TEST_F(SelectScreen, ArtistWithoutAddressesShowsNeitherButton) {
  open("/artist/1/101", true);
  MusicInformation* info = scene->getInformation();
  engine::Node* popover = info->getDetail()->getChildByName("popover");
  // The popover is filled directly, without playing its opening, as the buttons' visibility is
  // settled when the artist's details are set.
  info->setupPopupForArtistInfo(popover, 1);
  EXPECT_FALSE(popover->getChildByPath("window/btnWebsite")->isVisible());
  EXPECT_FALSE(popover->getChildByPath("window/btnSns")->isVisible());
  EXPECT_EQ(MusicInformation::snsButtonPicture("https://facebook.com/x"), "resources/btn_sns_facebook.png");
  // An address of no recognised service falls back to the general picture.
  EXPECT_EQ(MusicInformation::snsButtonPicture("https://social.example/x"), "resources/btn_sns.png");
}

TEST_F(SelectScreen, DifficultySwitchChangesLevelRankScoreAndThePlay) {
  play_result_t hard;
  // A result is stored for hard alone and the screen starts on normal, so the first checks see no
  // rank. After the switch, the rank and score must come from the stored result.
  hard.music_id = MUSIC_AME;
  hard.difficulty = DIFFICULTY_HARD;
  hard.score = 912345;
  hard.clear_rank = RANK_S;
  PlayerData::getInstance()->setPlayResult(&hard);
  PlayData::getInstance()->setDifficulty(DIFFICULTY_NORMAL);
  open("/new/103", true);
  engine::Node* detail = scene->getInformation()->getDetail();
  EXPECT_EQ(textAt(detail, "difficulty/diff/txt_level"), "3");
  EXPECT_TRUE(detail->getChildByPath("rank/NO")->isVisible());
  EXPECT_TRUE(detail->getChildByPath("difficulty/normal")->isVisible());

  // The visible button names the current difficulty, so tapping "normal" moves to hard. Tapping
  // "hard" at the end moves back to normal.
  tap(detail->getChildByPath("difficulty/normal"));
  EXPECT_EQ(PlayData::getInstance()->getDifficulty(), DIFFICULTY_HARD);
  EXPECT_EQ(textAt(detail, "difficulty/diff/txt_level"), "12");
  EXPECT_TRUE(detail->getChildByPath("difficulty/diff/diff_extream")->isVisible());
  EXPECT_TRUE(detail->getChildByPath("rank/s")->isVisible());
  EXPECT_FALSE(detail->getChildByPath("rank/NO")->isVisible());
  // The score 912345 has six digits, so the hundred-thousands digit shows and the millions digit
  // stays hidden.
  EXPECT_TRUE(detail->getChildByPath("score/num00100000")->isVisible());
  EXPECT_FALSE(detail->getChildByPath("score/num01000000")->isVisible());
  EXPECT_TRUE(detail->getChildByPath("difficulty/hard")->isVisible());
  EXPECT_FALSE(detail->getChildByPath("difficulty/normal")->isVisible());

  tap(detail->getChildByPath("difficulty/hard"));
  EXPECT_EQ(PlayData::getInstance()->getDifficulty(), DIFFICULTY_NORMAL);
}

TEST_F(SelectScreen, TheDetailPanelKeepsEachMusicsOwnOffset) {
  PlayerSettings::getInstance()->setMusicOffset(MUSIC_AME, 12);
  open("/new/103", true);
  MusicInformation* info = scene->getInformation();
  engine::Node* offset = info->getDetail()->getChildByName(MusicInformation::MUSIC_OFFSET);
  ASSERT_NE(offset, nullptr);
  EXPECT_EQ(Common::getAdjustmentValue(offset), 12);
  tap(offset->getChildByName("btnPlus"));
  EXPECT_EQ(PlayerSettings::getInstance()->getMusicOffset(MUSIC_AME), 13) << "stored as the press ends";
  tap(offset->getChildByName(Common::ADJUST_DRAG_AREA), {40, 0});
  // A drag of 40 units adds 20, two units to a step, so 13 becomes 33.
  EXPECT_EQ(PlayerSettings::getInstance()->getMusicOffset(MUSIC_AME), 33);

  info->open(MUSIC_INU);
  // Nothing was stored for this music, so it reads 0 and not the 33 left on the control by the
  // previous one.
  EXPECT_EQ(Common::getAdjustmentValue(offset), 0);
  tap(offset->getChildByName("btnMinus"));
  EXPECT_EQ(PlayerSettings::getInstance()->getMusicOffset(MUSIC_INU), -1);
  EXPECT_EQ(PlayerSettings::getInstance()->getMusicOffset(MUSIC_AME), 33);
  info->open(MUSIC_AME);
  EXPECT_EQ(Common::getAdjustmentValue(offset), 33);
  size_t dragAreas = 0;
  // Each comparison adds 0 or 1, which counts the children with that name. The panel has been
  // opened three times by now, and a single drag area must remain.
  for (engine::Node* child : offset->getChildren()) dragAreas += child->getName() == Common::ADJUST_DRAG_AREA;
  EXPECT_EQ(dragAreas, 1u) << "each open reuses the drag area";
}

TEST_F(SelectScreen, BannerFollowsTheAdOrderAndGoesBeforeThePlay) {
  int plays = 0;
  // The play button gets an empty scene from this factory, so the test can count starts without
  // running a real play.
  SelectScene::setPlaySceneFactory([&plays] {
    ++plays;
    return engine::Scene::create();
  });
  open("/new/101", true);
  runFrames(3);
  const auto& calls = recordingAds->calls();
  auto indexOf = [&calls](const std::string& name) {
    // Matches by the start of the entry, so a recorded call may carry more text after its name. A
    // name that was not recorded gives calls.size(), which is why the first check compares with
    // the size.
    return std::find_if(calls.begin(), calls.end(), [&name](const std::string& call) { return call.rfind(name, 0) == 0; }) -
           calls.begin();
  };
  ASSERT_LT(indexOf("banner.initialize"), static_cast<long>(calls.size()));
  EXPECT_LT(indexOf("banner.initialize"), indexOf("banner.show"));
  EXPECT_LT(indexOf("banner.show"), indexOf("banner.loadAd"));
  EXPECT_LT(indexOf("banner.loadAd"), indexOf("banner.moveTo"));
  tap(scene->getInformation()->getDetail()->getChildByName("btnPlay"));
  // The list is held by reference, so the calls recorded by the tap are visible here.
  EXPECT_LT(indexOf("banner.hide"), indexOf("banner.destroy"));
  EXPECT_EQ(plays, 1);
  // The factory is shared by the class and its lambda refers to the local counter, so it must be
  // cleared before the test returns.
  SelectScene::setPlaySceneFactory(nullptr);
}

TEST_F(SelectScreen, EscapeIsTheBackAction) {
  open("/artist/1");
  // The key goes straight to the dispatcher as Back, without passing through the desktop input.
  engine::TouchDispatcher::getInstance()->dispatchKey(engine::KeyCode::Back, true);
  EXPECT_EQ(list->getCurrentPath(), "artist");
}
