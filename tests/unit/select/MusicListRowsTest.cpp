// MusicListRowsTest.cpp: row placement, the curve, the lending of the 16 views, what a
// row view shows, and the one button sound of a tap.
#include "SelectTestEnv.h"

#include "scenes/MusicListItem.h"
#include "scenes/MusicListItemManager.h"
#include "support/SoundWatch.h"
#include "ui/CheckBox.h"
#include "ui/Text.h"

#include <set>

namespace {

// A folder of count musics (ids 101, 102, ... repeating the catalogue's three).
MusicNode::Ptr folderOf(int count) {
  // The ids repeat as 101, 102, 103, 101 and so on, so a folder can be longer than the catalogue
  // while each row still finds its music info.
  auto folder = std::make_shared<MusicNode>("test");
  for (int k = 0; k < count; ++k) folder->addChild(std::make_shared<MusicNode>(MusicNode::TYPE_MUSIC, 101 + k % 3));
  return folder;
}

// A view hangs under a row while it is lent and has no parent while it is free, so counting
// parents counts the loans.
int lentViews(MusicListItemManager* manager) {
  int lent = 0;
  for (const auto& view : manager->getViews()) lent += view->getParent() != nullptr;
  return lent;
}

}  // namespace

// The holder stands in for the scrolling container: moving or scaling it changes where the rows
// sit on the screen while their own positions stay the same.
class MusicListRows : public SelectTestEnv {
 protected:
  void SetUp() override {
    SelectTestEnv::SetUp();
    holder = engine::Node::create();
    // The holder is in no scene, so the test keeps it alive with its own reference, given back in
    // TearDown. The manager needs none, as it belongs to the holder once added.
    holder->retain();
    manager = MusicListItemManager::create();
    ASSERT_NE(manager, nullptr);
    manager->setMinimumHeight(540);
    holder->addChild(manager);
  }
  void TearDown() override {
    // Released before the base class tears down, so the rows go while the environment they were
    // built in still exists.
    holder->release();
    SelectTestEnv::TearDown();
  }
  engine::Node* holder = nullptr;
  MusicListItemManager* manager = nullptr;
};

TEST_F(MusicListRows, PlacementPadsShortListsAndSpacesRows88Apart) {
  struct Case {
    int count;
    float height;
    float first;
    float last;
  } cases[] = {{3, 540, 364, 188}, {20, 1936, 1760, 88}};
  for (const Case& c : cases) {
    manager->setup(folderOf(c.count), nullptr);
    EXPECT_FLOAT_EQ(manager->getHeight(), c.height) << c.count;
    EXPECT_FLOAT_EQ(manager->getRow(0)->getPositionY(), c.first) << c.count;
    EXPECT_FLOAT_EQ(manager->getRow(c.count - 1)->getPositionY(), c.last) << c.count;
  }
}

TEST_F(MusicListRows, SetupReturnsTheSelectedRowAndMarksIt) {
  MusicNode::Ptr folder = MusicNode::getRootNode()->getNode("new");
  // setup() returns the y of the selected row: the first of three rows is at 364, so the second is
  // at 364 - 88 = 276. Without a selected node it returns -1.
  EXPECT_FLOAT_EQ(manager->setup(folder, folder->getNode("102")), 276);
  EXPECT_TRUE(manager->getRow(1)->isSelected());
  EXPECT_FALSE(manager->getRow(0)->isSelected());
  EXPECT_FLOAT_EQ(manager->setup(folder, nullptr), -1);
}

TEST_F(MusicListRows, CurveBendsRowsByTheirScreenHeight) {
  // From 0 to 270 the curve moves right by 90, from 270 to 540 by another 270, so rows bend away
  // faster the higher they are.
  EXPECT_FLOAT_EQ(MusicListItem::curveX(0), 210);
  EXPECT_FLOAT_EQ(MusicListItem::curveX(270), 300);
  EXPECT_FLOAT_EQ(MusicListItem::curveX(540), 570);
  manager->setup(folderOf(3), nullptr);
  holder->setPosition(0, -88);  // the second row now sits at screen height 188
  // Moving the holder does not touch the rows; their x is worked out anew in this call. The second
  // row's own y of 276 less 88 gives the screen height of 188.
  manager->updatePosition();
  EXPECT_FLOAT_EQ(manager->getRow(1)->getPositionX(), MusicListItem::curveX(188));
  EXPECT_FLOAT_EQ(manager->getRow(1)->getPositionY(), 276) << "only x follows the curve";
}

TEST_F(MusicListRows, ViewsAreLentInsideTheBandAndComeBackOutside) {
  manager->setup(folderOf(40), nullptr);  // rows at y = 3520 - 88k - 176
  // setup() places the rows, and update() lends them views, so a test that reads a view calls
  // update() first.
  manager->update(0);
  std::set<engine::Node*> lent;
  for (int k = 0; k < 40; ++k) {
    const float y = manager->getRow(k)->getPositionY();
    // The band is the 540 high screen plus one row spacing at each end, so a row has its view
    // before it scrolls into sight. Both limits are exclusive.
    EXPECT_EQ(manager->getRow(k)->getView() != nullptr, y > -88 && y < 628) << "row " << k;
    if (manager->getRow(k)->getView()) lent.insert(manager->getRow(k)->getView());
  }
  // If two rows shared a view, the set would be smaller than the number of rows with one. Equal
  // counts also show that no view is lent without a row holding it.
  EXPECT_EQ(static_cast<int>(lent.size()), lentViews(manager)) << "one view per row";
  holder->setPosition(0, -3000);  // scrolled to the top of the list
  manager->update(0);
  EXPECT_NE(manager->getRow(0)->getView(), nullptr);
  // The last row had a view before the scroll. It must give it back, or the pool would run dry
  // after a few screens.
  EXPECT_EQ(manager->getRow(39)->getView(), nullptr);
  EXPECT_LE(lentViews(manager), MusicListItemManager::VIEW_COUNT);
}

TEST_F(MusicListRows, MoreRowsThanViewsInTheBandWaitForAFreeView) {
  manager->setup(folderOf(40), nullptr);
  // At this scale the rows are 88 × 0.2 = 17.6 apart on the screen, far more of them than there
  // are views.
  holder->setScaleY(0.2f);  // squeezes about 40 rows into the band
  holder->setPosition(0, -60);
  manager->update(0);
  EXPECT_EQ(lentViews(manager), MusicListItemManager::VIEW_COUNT);
  int empty = 0;
  for (int k = 0; k < 40; ++k) empty += manager->getRow(k)->getView() == nullptr;
  // Which rows go without a view is left open. What matters is that they stay empty and the update
  // carries on.
  EXPECT_GT(empty, 0);
}

TEST_F(MusicListRows, SameFolderAgainKeepsViewsAndRefreshesMarks) {
  MusicNode::Ptr folder = MusicNode::getRootNode()->getNode("new");
  manager->setup(folder, nullptr);
  manager->update(0);
  engine::Node* view = manager->getRow(0)->getView();
  ASSERT_NE(view, nullptr);
  // The favourite changes between two setups of the same folder. No update() follows the second
  // one, so setup() itself has to refresh the marks on views that are already lent.
  FavoriteMusic::getInstance()->setFavoriteMusic(MUSIC_ASA, true);
  manager->setup(folder, folder->getNode("101"));
  EXPECT_EQ(manager->getRow(0)->getView(), view);
  EXPECT_TRUE(view->getChildByPath("music/listening")->isVisible());
  EXPECT_TRUE(dynamic_cast<engine::CheckBox*>(view->getChildByPath("music/fav"))->isSelected());
}

TEST_F(MusicListRows, MusicRowShowsTitleLevelsRanksAndFullCombo) {
  play_result_t normal;
  normal.music_id = MUSIC_INU;
  normal.difficulty = DIFFICULTY_NORMAL;
  normal.score = 990000;
  normal.clear_rank = RANK_SS;
  normal.combo_grade = 1;
  // Stored before the rows get their views, since the ranks are read when a view is filled.
  PlayerData::getInstance()->setPlayResult(&normal);
  manager->setup(MusicNode::getRootNode()->getNode("new"), nullptr);
  manager->update(0);
  engine::Node* part = manager->getRow(1)->getView()->getChildByName("music");
  EXPECT_TRUE(part->isVisible());
  EXPECT_EQ(dynamic_cast<engine::Text*>(part->getChildByName("txtTitle"))->getString(), "いぬ");
  EXPECT_EQ(dynamic_cast<engine::Text*>(part->getChildByName("txtSubtitle"))->getString(), "Aoi");
  EXPECT_EQ(dynamic_cast<engine::Text*>(part->getChildByPath("diff/hard/txt_level"))->getString(), "9");
  EXPECT_TRUE(part->getChildByPath("ic_comp_rank_normal/ss")->isVisible());
  EXPECT_TRUE(part->getChildByPath("ic_comp_rank/NO")->isVisible());
  EXPECT_TRUE(part->getChildByPath("ic_comp_fullcombo/normal")->isVisible());
  // The result was for normal alone, so the full combo mark must not spill over to hard.
  EXPECT_FALSE(part->getChildByPath("ic_comp_fullcombo/hard")->isVisible());
}

TEST_F(MusicListRows, ArtistAndFolderRowsShowTheirCounts) {
  manager->setup(MusicNode::getRootNode()->getNode("artist"), nullptr);
  manager->update(0);
  engine::Node* part = manager->getRow(0)->getView()->getChildByName("folder");
  EXPECT_EQ(dynamic_cast<engine::Text*>(part->getChildByName("txtTitle"))->getString(), "Aoi");
  EXPECT_EQ(dynamic_cast<engine::Text*>(part->getChildByName("txtSubtitle"))->getString(), "2曲");
  // The same manager moves on to another kind of folder, and the lent views have to be filled
  // afresh. An artist's name stands in txtTitle, an initial in index.
  manager->setup(MusicNode::getRootNode()->getNode("title"), nullptr);
  manager->update(0);
  part = manager->getRow(0)->getView()->getChildByName("folder");
  EXPECT_EQ(dynamic_cast<engine::Text*>(part->getChildByName("index"))->getString(), "あ");
  EXPECT_EQ(dynamic_cast<engine::Text*>(part->getChildByName("txtSubtitle"))->getString(), "2曲");
}

// The rows sound their own taps. The buttons' click sound, copied from the start-up
// default, would sound a tap a second time and a drag that ends on the row once.
TEST_F(MusicListRows, ATapAsksForTheButtonSoundOnceAndADragNotAtAll) {
  testing_support::SoundWatch sounds;  // first: buttons copy the click sound as they are built
  // The test builds its own rows inside a running scene, because a tap has to reach them through
  // the scene and the fixture's holder is in none.
  engine::Scene* scene = engine::Scene::create();
  runScene(scene);
  MusicListItemManager* rows = MusicListItemManager::create();
  ASSERT_NE(rows, nullptr);
  rows->setMinimumHeight(540);
  scene->addChild(rows);
  int selects = 0;
  rows->setSelectHandler([&selects](const std::string&, bool) { ++selects; });
  rows->setup(folderOf(3), nullptr);
  rows->update(0);
  struct Case {
    const char* name;
    engine::Vec2 drag;
    size_t requests;
    int selects;
  } cases[] = {
      {"tap", {0, 0}, 1, 1},
      {"drag of 40 that ends on the row", {40, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    selects = 0;
    sounds.forget();
    // queued() is a running total, so the requests of one case are the difference between two
    // readings.
    const size_t before = testing_support::SoundWatch::queued();
    tap(rows->getRow(0)->getView()->getChildByPath("music/button"), c.drag);
    EXPECT_EQ(testing_support::SoundWatch::queued() - before, c.requests);
    // A queued sound starts when the mixer runs. The check before this counts what was asked for,
    // the one after it what really started playing.
    sounds.mix();
    EXPECT_EQ(sounds.started("button"), static_cast<int>(c.requests));
    EXPECT_EQ(selects, c.selects);
  }
}

// A long title or artist ends in an ellipsis before the levels and ranks, and the
// favourite mark and the row end stay inside the screen from the bottom of the list to its top.
TEST_F(MusicListRows, LongTextsStopBeforeTheMarksAndRowsStayOnTheScreen) {
  // A copy of a known music keeps the levels and other fields valid; the id, title and artist are
  // replaced, with an id the catalogue does not use yet.
  music_info_t longOne = *MusicInfo::getInstance()->getInfo(MUSIC_ASA);
  longOne.id = 104;
  longOne.title = "Midnight Highway Extended Mix featuring Every Star in the Night Sky";
  longOne.artist_name = "真夜中のハイウェイを走り続ける黒猫ドライブ楽団と仲間たち";
  MusicInfo::getInstance()->addMusicInfo(&longOne);
  auto folder = std::make_shared<MusicNode>("test");
  folder->addChild(std::make_shared<MusicNode>(MusicNode::TYPE_MUSIC, 104));
  manager->setup(folder, nullptr);
  manager->update(0);
  engine::Node* part = manager->getRow(0)->getView()->getChildByName("music");
  // The left edge of the first level mark, in world coordinates because the marks and the labels
  // have different parents.
  const float marks = part->getChildByPath("diff/normal/diff_normal")->convertToWorldSpace({0, 0}).x;
  for (const char* name : {"txtTitle", "txtSubtitle"}) {
    auto* label = dynamic_cast<engine::Text*>(part->getChildByName(name));
    ASSERT_NE(label, nullptr);
    // The ellipsis takes three bytes in UTF-8, so the last three bytes of the first line are
    // compared.
    EXPECT_EQ(label->getLines().at(0).substr(label->getLines()[0].size() - 3), "\xE2\x80\xA6") << name;
    const float right = label->convertToWorldSpace({label->getContentSize().width, 0}).x;
    EXPECT_LT(right, marks) << name;
  }
  auto* button = part->getChildByName("button");
  // Positions are taken as centres here, so half the width leads to the right edge.
  const float rowRight = button->getPositionX() + button->getContentSize().width / 2;
  const float favRight = part->getChildByName("fav")->getPositionX() + part->getChildByName("fav")->getContentSize().width / 2;
  EXPECT_LT(favRight, rowRight);
  // The highest row that shows below the sort bar (selectMusic.csb: listFade at 404), in the
  // first list and in the second one slid in, ends short of the screen edge.
  const float top = 404.0f - MusicListItemManager::ROW_SPACING;
  EXPECT_LE(MusicListItem::curveX(top) + rowRight, 950.0f);
  EXPECT_LE(190.0f + MusicListItem::curveX(top) + rowRight, 950.0f);  // layerList.csb: list2 opens at x 190
}
