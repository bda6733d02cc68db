// LocalMusicsTest.cpp: the local library on the select screen: the LOCAL tag of rows and of
// the detail panel, removal through its confirmation dialog (results stay, the lists lose
// the music), and files dropped onto the window through the real desktop input, imported
// and shown where the screen was.
#include "SelectTestEnv.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "desktop/DesktopInput.h"
#include "library/LocalCatalogue.h"
#include "scenes/LibraryImports.h"
#include "scenes/MusicInformation.h"
#include "scenes/MusicListController.h"
#include "scenes/MusicListItem.h"
#include "scenes/MusicListItemManager.h"
#include "scenes/SelectScene.h"
#include "scenes/game/GameScene.h"
#include "support/ChartSetMaker.h"
#include "support/LibraryRows.h"
#include "ui/Text.h"

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

namespace {

// Collects the node names in row order, so one comparison checks both which rows exist and their
// order. A music row's name is its id as text, a folder row's name is its key, such as "あ".
Names rowNames(MusicListItemManager* manager) {
  Names names;
  for (int k = 0; k < manager->getRowCount(); ++k) names.push_back(manager->getRow(k)->getMusicNode()->getName());
  return names;
}

// Returns the first row with this name, or null. The callers use the result without a null check,
// so they first compare rowNames() with a list that holds the name.
MusicListItem* rowOf(MusicListItemManager* manager, const std::string& name) {
  for (int k = 0; k < manager->getRowCount(); ++k)
    if (manager->getRow(k)->getMusicNode()->getName() == name) return manager->getRow(k);
  return nullptr;
}

// A missing node counts as not shown. EXPECT_FALSE(shown(...)) therefore also passes when the path
// finds nothing, which is why each such check is paired with an EXPECT_TRUE on the same path
// elsewhere in the test.
bool shown(engine::Node* node) { return node && node->isVisible(); }

// dynamic_cast gives null for a null node as well as for a node of another type, so both end as
// "<missing>" and a wrong path fails the comparison instead of crashing.
std::string textOf(engine::Node* node) {
  auto* text = dynamic_cast<engine::Text*>(node);
  return text ? text->getString() : "<missing>";
}

}  // namespace

// Tests that need local rows call addLocal() before open(), because the scene builds its lists
// from the tree that addLocal() has rebuilt.
class LocalMusics : public SelectTestEnv {
 protected:
  void SetUp() override {
    SelectTestEnv::SetUp();
    engine::setLogQuiet(true);
  }
  // The log stays quiet through the base class's teardown and is switched back on last, so that
  // later tests log as usual.
  void TearDown() override {
    SelectTestEnv::TearDown();
    engine::setLogQuiet(false);
  }

  // Rows into the data directory's library, joined to the catalogue, and the tree rebuilt.
  std::vector<int32_t> addLocal(const std::vector<testing_support::library_row_t>& rows) {
    library::LibraryIndex index;
    // EXPECT and not ASSERT: a fatal assertion needs a function that returns void, and this one
    // returns the ids. They come in the order of rows, so ids[0] belongs to the first row passed
    // in.
    EXPECT_TRUE(index.open(dir + "/"));
    auto ids = testing_support::addLibraryRows(index, rows);
    library::LocalCatalogue::getInstance()->join();
    // The tree has to be rebuilt after the join. Built earlier, it would lack the new musics.
    MusicNode::setup();
    return ids;
  }

  // The browser path is stored before the scene is created, since the scene picks its starting
  // folder from it. A failed ASSERT here leaves just this function, not the calling test, and list
  // is then still null.
  void open(const std::string& path) {
    PlayData::getInstance()->setBrowserPath(path);
    runScene(SelectScene::createScene());
    scene = SelectScene::s_instance;
    ASSERT_NE(scene, nullptr);
    list = scene->getListController();
    runFrames(30);
  }

  // Gives null once the dialog has left the scene; the removal test uses that to see that an
  // answer closed it.
  engine::Node* dialogButton(const char* name) const {
    return scene->getChildByPath(std::string("commonDialog/dialog/double/") + name);
  }

  // Our own set (see ChartSetMaker), made once per test program; "" without lame.
  static std::string makeSet() {
    // The lambda runs at the first call and its result is kept, an empty string included, so a
    // failed encoding is not tried again by the next test.
    static const std::string set = [] {
      const std::string work = testing_support::makeTempDir("select-drop");
      const auto mp3 = testing_support::makeToneMp3(work, 3);
      if (mp3.empty()) return std::string();
      const auto bytes = testing_support::makeTestSet(mp3);
      // The stream is a temporary: it is flushed and closed at the end of this statement, before
      // anyone gets the path.
      std::ofstream(work + "/Harbour Tone.osz", std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      return work + "/Harbour Tone.osz";
    }();
    return set;
  }
  static SDL_Event dropEvent(Uint32 type, const std::string& file = "") {
    SDL_Event e{};
    e.type = type;
    // SDL passes a dropped path as memory that the receiver frees with SDL_free, so the copy has
    // to come from SDL's own allocator. The begin and complete events carry no path.
    e.drop.file = file.empty() ? nullptr : SDL_strdup(file.c_str());
    return e;
  }
  // Frames, as the game runs them, until the import thread is done (60 s at most).
  static bool waitForImport(LibraryImports& imports) {
    // A steady clock keeps the limit at 60 seconds even if the system time is changed. On a
    // timeout the import is still running and the result is false.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (imports.isImporting() && std::chrono::steady_clock::now() < deadline) {
      runFrames(1);
      // Progress and results reach the screen through step(), here once per frame. The callers
      // call it once more after the wait, in case the thread finished after the last step in this
      // loop.
      imports.step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !imports.isImporting();
  }

  SelectScene* scene = nullptr;
  MusicListController* list = nullptr;
};

TEST_F(LocalMusics, RowsAndTheDetailPanelTagLocalMusicsOnly) {
  const auto ids = addLocal({{"Harbour", "", "Dock Band"}});
  ASSERT_EQ(ids.size(), 1u);
  const std::string local = std::to_string(ids[0]);
  open("new");
  MusicListItemManager* rows = list->getManager(0);
  EXPECT_EQ(rowNames(rows), (Names{local, "101", "102", "103"}));  // the import is the newest
  ASSERT_TRUE(rowOf(rows, local)->getView());
  ASSERT_TRUE(rowOf(rows, "101")->getView());
  EXPECT_TRUE(shown(rowOf(rows, local)->getView()->getChildByPath("music/local")));
  EXPECT_FALSE(shown(rowOf(rows, "101")->getView()->getChildByPath("music/local")));

  MusicInformation* info = scene->getInformation();
  info->open(ids[0]);
  EXPECT_TRUE(shown(info->getDetail()->getChildByName("local")));
  EXPECT_TRUE(shown(info->getDetail()->getChildByName("btnRemove")));
  // The panel is not closed in between, so this also proves that opening a server music hides the
  // tag and the remove button left from the local one.
  info->open(MUSIC_ASA);
  EXPECT_FALSE(shown(info->getDetail()->getChildByName("local")));
  EXPECT_FALSE(shown(info->getDetail()->getChildByName("btnRemove")));
}

TEST_F(LocalMusics, RemoveAsksFirstKeepsTheResultsAndTheListsLoseTheMusic) {
  const auto ids = addLocal({{"Harbour", "", "Dock Band"}, {"Zephyr", "", "Mio"}});
  ASSERT_EQ(ids.size(), 2u);
  const std::string harbour = std::to_string(ids[0]);
  play_result_t best{ids[0], DIFFICULTY_NORMAL, 912345, 7, 1};
  PlayerData::getInstance()->setPlayResult(&best);
  FavoriteMusic::getInstance()->setFavoriteMusic(ids[0], true);
  // Its artist has no other music: the folder the screen shows goes with it.
  open("/artist/" + harbour + "/" + harbour);
  ASSERT_TRUE(list->isOpen());
  MusicInformation* info = scene->getInformation();
  info->open(ids[0]);
  runFrames(30);

  // First round: the answer is no, and the music, its catalogue entry and the open panel must all
  // survive.
  tap(info->getDetail()->getChildByName("btnRemove"));
  runFrames(5);
  ASSERT_TRUE(shown(dialogButton("btn02")));
  EXPECT_NE(textOf(scene->getChildByPath("commonDialog/dialog/txtComment")).find("「Harbour」"), std::string::npos);
  tap(dialogButton("btn02"));  // いいえ
  runFrames(5);
  EXPECT_EQ(dialogButton("btn02"), nullptr);
  EXPECT_TRUE(library::LocalCatalogue::getInstance()->find(ids[0]));
  EXPECT_TRUE(info->isOpened());

  tap(info->getDetail()->getChildByName("btnRemove"));
  runFrames(5);
  tap(dialogButton("btn01"));  // はい
  // More frames than after "no", because the panel closes and the second list slides out before
  // the checks below.
  runFrames(30);
  EXPECT_FALSE(library::LocalCatalogue::getInstance()->find(ids[0]));
  EXPECT_FALSE(fs::exists(dir + "/library/" + harbour));
  EXPECT_EQ(MusicInfo::getInstance()->getInfo(ids[0]), nullptr);
  EXPECT_FALSE(info->isOpened());
  // The artist's folder is gone with its one music, so the path falls back to the nearest folder
  // that still exists.
  EXPECT_EQ(list->getCurrentPath(), "/artist");
  EXPECT_EQ(rowNames(list->getManager(0)), (Names{std::to_string(ids[1]), "1", "2"}));  // Mio, あおい, べーた
  EXPECT_FALSE(list->isOpen()) << "the second list slid out";
  // Results and favourites are stored by music id, apart from the catalogue, so they can outlive
  // the music.
  EXPECT_EQ(PlayerData::getInstance()->getPlayResult(ids[0], DIFFICULTY_NORMAL).score, 912345);
  EXPECT_TRUE(FavoriteMusic::getInstance()->isFavoriteMusic(ids[0]));
  // A list that was not on the screen during the removal must have lost the music too.
  list->setupList("new", false);
  EXPECT_EQ(rowNames(list->getManager(0)), (Names{std::to_string(ids[1]), "101", "102", "103"}));
}

TEST_F(LocalMusics, DroppedFilesImportBehindTheIndicatorAndShowWhereTheScreenWas) {
  const std::string set = makeSet();
  ASSERT_FALSE(set.empty()) << "lame is needed to make the MP3 audio";
  open("/title/あ");
  ASSERT_EQ(rowNames(list->getManager(0)), (Names{"あ", "い"}));

  LibraryImports imports;
  engine::DesktopInput input;
  // The sink holds a reference to imports, so imports is declared first and outlives input.
  input.setDropSink([&](const std::vector<std::string>& paths) { imports.drop(paths); });
  // The begin and complete events bracket the files, which arrive as one drop: a good set and a
  // path that does not exist. The bad path must not stop the set from being imported.
  input.handleEvent(dropEvent(SDL_DROPBEGIN));
  input.handleEvent(dropEvent(SDL_DROPFILE, set));
  input.handleEvent(dropEvent(SDL_DROPFILE, fs::path(set).parent_path().string() + "/missing.osz"));
  input.handleEvent(dropEvent(SDL_DROPCOMPLETE));
  ASSERT_TRUE(imports.isImporting());
  ASSERT_NE(imports.getIndicator(), nullptr);
  EXPECT_EQ(imports.getIndicator()->getScene(), engine::Director::getInstance()->getRunningScene());
  EXPECT_NE(textOf(imports.getIndicator()->getChildByPath("loading/txtLoading")).find("取り込み中"), std::string::npos);

  ASSERT_TRUE(waitForImport(imports));
  imports.step();
  EXPECT_EQ(imports.getIndicator(), nullptr);
  // One missing file, two unsafe paths and one chart with keys=4 make the 4 skipped entries; equal
  // reasons are folded into one with a count.
  engine::Scene* shownScene = engine::Director::getInstance()->getRunningScene();
  EXPECT_EQ(textOf(shownScene->getChildByPath("commonDialog/dialog/txtComment")),
            "2 譜面を取り込みました。\n4 件を飛ばしました: no such file or folder, unsafe path ×2, keys=4");
  // The same place, and the new music in the tree: its initial among the server's.
  EXPECT_EQ(list->getCurrentPath(), "/title/あ");
  EXPECT_EQ(rowNames(list->getManager(0)), (Names{"H", "あ", "い"}));
  EXPECT_EQ(rowNames(list->getManager(1)), (Names{"101", "103"}));
  EXPECT_TRUE(list->isOpen());
  // Paths given to getNode() start below the root and have no leading slash, unlike the browser
  // paths above.
  const MusicNode::Ptr imported = MusicNode::getRootNode()->getNode("title/H");
  ASSERT_TRUE(imported && imported->getChildren().size() == 1);
  const music_info_t* music = MusicInfo::getInstance()->getInfo(imported->getChildren()[0]->getValue());
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->title, "Harbour Tone");
}

TEST_F(LocalMusics, ADropDuringAPlayLeavesThePlayAloneAndSpeaksOnTheNextScreen) {
  const std::string set = makeSet();
  ASSERT_FALSE(set.empty()) << "lame is needed to make the MP3 audio";
  engine::Scene* play = GameScene::createScene();  // no environment: it stays as it is, a play screen
  ASSERT_NE(play, nullptr);
  runScene(play);
  LibraryImports imports;
  imports.drop({set});
  EXPECT_EQ(imports.getIndicator(), nullptr) << "nothing covers a play";
  ASSERT_TRUE(waitForImport(imports));
  // The import has finished, but the play is still running: this step must neither open the dialog
  // nor rebuild the tree.
  imports.step();
  EXPECT_EQ(play->getChildByName("commonDialog"), nullptr);
  EXPECT_EQ(MusicNode::getRootNode()->getNode("title/H"), nullptr) << "the tree waits too";

  engine::Director::getInstance()->replaceScene(SelectScene::createScene());
  // The new scene has to be running before the next step(), which then finds a screen that may be
  // spoken on.
  runFrames(2);
  imports.step();
  engine::Scene* next = engine::Director::getInstance()->getRunningScene();
  ASSERT_NE(next, play);
  EXPECT_NE(next->getChildByName("commonDialog"), nullptr);
  EXPECT_NE(MusicNode::getRootNode()->getNode("title/H"), nullptr);
}

TEST(LibraryImportsText, ResultLines) {
  library::import_report_t report;
  report.importedCharts = 3;
  report.skipped = {"keys=4"};
  EXPECT_EQ(LibraryImports::resultText(report), "3 譜面を取り込みました。\n1 件を飛ばしました: keys=4");
  report = {};
  report.alreadyCharts = 2;
  EXPECT_EQ(LibraryImports::resultText(report), "2 譜面は取り込み済みです。");
  report = {};
  report.failure = "not a zip archive";
  EXPECT_EQ(LibraryImports::resultText(report), "取り込めませんでした: not a zip archive");
  // The failure text is still set from the case above, yet with skipped entries their reasons are
  // listed in its place. Six entries hold five different reasons: "a" is counted twice, the first
  // four are named and "e" becomes the ellipsis.
  report.skipped = {"a", "b", "c", "d", "e", "a"};
  EXPECT_EQ(LibraryImports::resultText(report), "取り込めませんでした。\n6 件を飛ばしました: a ×2, b, c, d, …");
  EXPECT_EQ(LibraryImports::progressText(1, 3), "取り込み中 1/3");
}
