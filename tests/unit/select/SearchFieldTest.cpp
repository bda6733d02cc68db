// SearchFieldTest.cpp: the select screen's search field through the desktop input, as a
// player types: SDL text events, "/", Ctrl+F, Backspace, Enter and Escape, the rows a
// query gives, the list that comes back, and the results kept through a play and a
// rebuilt tree; local musics found beside the server's and removed from the results.
#include "SelectTestEnv.h"

#include "data/MusicSearch.h"
#include "desktop/DesktopInput.h"
#include "library/LocalCatalogue.h"
#include "scenes/MusicInformation.h"
#include "scenes/MusicListController.h"
#include "scenes/MusicListItem.h"
#include "scenes/MusicListItemManager.h"
#include "scenes/MusicSearchField.h"
#include "scenes/SelectScene.h"
#include "support/LibraryRows.h"
#include "ui/Text.h"
#include "ui/TextField.h"

#include <vector>

// Drives the select screen's search field with synthetic SDL events, so typing and shortcuts pass
// through DesktopInput and the touch dispatcher before they reach the field. SetUp connects that
// input, and a test must call open before it uses list or search, because open fills those
// pointers from the new scene. The helpers type and press run two frames after their events, so
// rows and query can be read straight afterwards. Row names are the music ids as text, such as
// "101", not titles.
class SearchField : public SelectTestEnv {
 protected:
  void SetUp() override {
    SelectTestEnv::SetUp();
    input.connect(*engine::TouchDispatcher::getInstance(), nullptr);
  }
  void TearDown() override {
    engine::TouchDispatcher::getInstance()->setTextInputHook(nullptr);  // input goes first
    SelectTestEnv::TearDown();
  }
  void open(const std::string& browserPath = "") {
    // The path is stored before the scene is created, as the scene takes its starting list from
    // it. A second open in the same test replaces all three pointers.
    PlayData::getInstance()->setBrowserPath(browserPath);
    runScene(SelectScene::createScene());
    scene = SelectScene::s_instance;
    ASSERT_NE(scene, nullptr);
    list = scene->getListController();
    search = scene->getSearchField();
    ASSERT_NE(search, nullptr);
    ASSERT_NE(search->getField(), nullptr);
    runFrames(30);
  }
  void type(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The copy is cut to the event's fixed buffer and stays terminated. Text is UTF-8, so a kana
    // takes three bytes: "ベータ" needs nine plus the terminator.
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    input.handleEvent(event);
    runFrames(2);
  }
  void press(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    input.handleEvent(event);
    // The same event is sent again with just its type changed, so the release carries the same key
    // and modifiers as the press.
    event.type = SDL_KEYUP;
    input.handleEvent(event);
    runFrames(2);
  }
  std::vector<std::string> rows(int level = 0) const {
    std::vector<std::string> names;
    MusicListItemManager* manager = list->getManager(level);
    for (int k = 0; k < manager->getRowCount(); ++k) names.push_back(manager->getRow(k)->getMusicNode()->getName());
    return names;
  }
  // Gives the button of a music row in the first list. The result is null when no row has that
  // name or the row has no view yet. The path is the music part's, so folder rows are not served
  // here.
  engine::Node* rowButton(const std::string& name) const {
    MusicListItemManager* manager = list->getManager(0);
    for (int k = 0; k < manager->getRowCount(); ++k)
      if (manager->getRow(k)->getMusicNode()->getName() == name && manager->getRow(k)->getView())
        return manager->getRow(k)->getView()->getChildByPath("music/button");
    return nullptr;
  }
  std::string query() const { return search->getField()->getString(); }

  engine::DesktopInput input;
  SelectScene* scene = nullptr;
  MusicListController* list = nullptr;
  MusicSearchField* search = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(SearchField, TypedTextShowsWhatItFindsAsThePlayerTypes) {
  open();
  type("ｱ");
  EXPECT_EQ(query(), "") << "nothing has the keyboard yet";
  tap(search->getField());
  ASSERT_TRUE(search->isFocused());
  EXPECT_TRUE(input.isTextInputActive());

  type("ｱ");  // あさ, あめ by title; いぬ by its artist's reading あおい
  EXPECT_EQ(list->getCurrentPath(), MusicSearch::KEY_SEARCH);
  EXPECT_EQ(rows(), (Names{"101", "102", "103"}));
  EXPECT_FALSE(list->getHighlight()->isVisible()) << "no category is current";
  type("ﾒ");
  EXPECT_EQ(rows(), (Names{"103"}));
  ASSERT_NE(list->getManager(0)->getRow(0)->getView(), nullptr);
  auto* title = dynamic_cast<engine::Text*>(list->getManager(0)->getRow(0)->getView()->getChildByPath("music/txtTitle"));
  EXPECT_EQ(title->getString(), "あめ");
  type("s");  // a lane key letter is typed, not played
  EXPECT_EQ(rows(), Names{});
  // The query is "ｱﾒs" here. The first press removes "s" and the second "ﾒ", which leaves "ｱ" and
  // its three results.
  press(SDLK_BACKSPACE);
  press(SDLK_BACKSPACE);
  EXPECT_EQ(query(), "ｱ");
  EXPECT_EQ(rows(), (Names{"101", "102", "103"}));
  press(SDLK_RETURN);
  EXPECT_FALSE(search->isFocused()) << "Enter gives the keyboard back";
  EXPECT_EQ(list->getCurrentPath(), MusicSearch::KEY_SEARCH) << "and keeps the results";
}

TEST_F(SearchField, EscapeClearsTheQueryAndBringsBackThePreviousList) {
  // Starting inside an artist puts that artist's musics in the second list. That gives the search
  // an open list to close and Escape a two-level path to restore.
  open("/artist/1");
  press(SDLK_SLASH);
  ASSERT_TRUE(search->isFocused());
  type("いぬ");
  EXPECT_EQ(rows(), Names{"102"});
  runFrames(30);
  EXPECT_FALSE(list->isOpen()) << "the results take the first list";

  press(SDLK_ESCAPE);
  EXPECT_FALSE(search->isFocused());
  EXPECT_EQ(query(), "");
  EXPECT_EQ(list->getCurrentPath(), "/artist/1");
  // Level 1 is the second list: going back restores the artist's musics as well as the path.
  EXPECT_EQ(rows(1), (Names{"101", "102"}));
  EXPECT_TRUE(list->getHighlight()->isVisible());
  press(SDLK_ESCAPE);
  EXPECT_EQ(list->getCurrentPath(), "artist") << "with the field left, Escape is the back action";

  press(SDLK_f, KMOD_LCTRL);
  EXPECT_TRUE(search->isFocused());
  type("\u3000 ");  // folds to nothing: still the list it was
  EXPECT_EQ(list->getCurrentPath(), "artist");
}

TEST_F(SearchField, ResultsOpenLikeAnyRowAndOutliveAPlayAndARebuiltTree) {
  open();
  tap(search->getField());
  type("ベータ");  // the artist reading べーた, typed in katakana
  EXPECT_EQ(rows(), Names{"103"});
  runFrames(2);
  // The first tap selects, which extends the path to "/search/103" and sets the music to play. The
  // second tap on the same row, below, opens the detail panel.
  tap(rowButton("103"));
  EXPECT_FALSE(search->isFocused()) << "a tapped row ends the typing";
  EXPECT_EQ(list->getCurrentPath(), "/search/103");
  EXPECT_EQ(PlayData::getInstance()->getMusicId(), MUSIC_AME);
  tap(rowButton("103"));
  EXPECT_TRUE(scene->getInformation()->isOpened());

  // The browser path still names the search result, so the new scene has to bring back the query,
  // the results and the selected row from it.
  open(PlayData::getInstance()->getBrowserPath());  // the select screen again, after the play
  EXPECT_EQ(query(), "ベータ");
  EXPECT_EQ(rows(), Names{"103"});
  EXPECT_TRUE(list->getManager(0)->getRow(0)->isSelected());

  music_info_t imported;  // an import rebuilds the tree while the results show
  imported.id = 104;
  imported.user_id = 2;
  imported.title = "Beta Blues";
  // This reading starts with べーた, and artist 2 is the one whose reading already found 103. The new
  // music therefore matches in two ways but must be listed once.
  imported.title_kana = "べーたぶるーす";
  imported.new_order = 9;
  MusicInfo::getInstance()->addMusicInfo(&imported);
  MusicNode::setup();
  runFrames(1);
  EXPECT_EQ(rows(), (Names{"104", "103"}));

  tap(scene->getLayout()->getChildByPath(MusicSearchField::CLEAR_PATH));
  EXPECT_EQ(list->getCurrentPath(), "new") << "where the search began";
  EXPECT_FALSE(scene->getLayout()->getChildByPath(MusicSearchField::CLEAR_PATH)->isVisible());
}

TEST_F(SearchField, LocalMusicsAreFoundBesideTheServersAndARemovalKeepsTheResults) {
  library::LibraryIndex index;
  ASSERT_TRUE(index.open(dir + "/"));
  const auto ids = testing_support::addLibraryRows(
      index, {{"ｱｻﾔｹ Drive", "", "Dock Band", ""}, {"Harbour", "", "Ｄｏｃｋ Band", "あさひ"}, {"Zephyr", "", "Mio", ""}});
  ASSERT_EQ(ids.size(), 3u);
  // The local catalogue has to be joined before the tree is built, and the tree before the scene
  // opens, so that the imported musics are there to be found.
  library::LocalCatalogue::getInstance()->join();
  MusicNode::setup();
  const std::string drive = std::to_string(ids[0]), harbour = std::to_string(ids[1]);
  open();
  tap(search->getField());

  type("あさ");  // an artist's reading, a half-width katakana title and the server's あさ
  // Harbour matches by its artist's reading あさひ, the drive title because ｱｻﾔｹ folds to あさやけ, and
  // 101 by its title. The local tag checks below rely on this order: row 1 is local and row 2 is
  // the server's.
  EXPECT_EQ(rows(), (Names{harbour, drive, "101"}));
  ASSERT_NE(list->getManager(0)->getRow(2)->getView(), nullptr);
  EXPECT_TRUE(list->getManager(0)->getRow(1)->getView()->getChildByPath("music/local")->isVisible());
  EXPECT_FALSE(list->getManager(0)->getRow(2)->getView()->getChildByPath("music/local")->isVisible());
  // Two presses empty the two-character query; otherwise "dock" would be added to "あさ".
  press(SDLK_BACKSPACE);
  press(SDLK_BACKSPACE);
  type("dock");  // both artist names, one of them full-width
  EXPECT_EQ(rows(), (Names{harbour, drive}));

  runFrames(2);
  tap(rowButton(harbour));
  // The row was selected by the tap before, so this one opens the panel that holds the remove
  // button.
  tap(rowButton(harbour));
  ASSERT_TRUE(scene->getInformation()->isOpened());
  tap(scene->getInformation()->getDetail()->getChildByName("btnRemove"));
  runFrames(5);
  tap(scene->getChildByPath("commonDialog/dialog/double/btn01"));  // はい
  runFrames(30);
  EXPECT_EQ(MusicInfo::getInstance()->getInfo(ids[1]), nullptr);
  EXPECT_EQ(query(), "dock");
  // Search paths come both as "search" and with a music after it, so the check accepts the kind of
  // path and not one exact text.
  EXPECT_TRUE(MusicSearchField::isSearchPath(list->getCurrentPath())) << list->getCurrentPath();
  EXPECT_EQ(rows(), Names{drive}) << "the results without the removed music";
}
