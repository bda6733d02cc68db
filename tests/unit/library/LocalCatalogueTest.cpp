// LocalCatalogueTest.cpp: the library's musics beside a server catalogue: every folder of
// the browser tree with both, artists grouped by name with ids that hold, removal, and
// rejoins that leave no stale record and keep the server's where they are.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Log.h"
#include "data/ArtistInfo.h"
#include "data/FavoriteMusic.h"
#include "data/MusicInfo.h"
#include "data/MusicNode.h"
#include "data/PlayerData.h"
#include "library/LocalCatalogue.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "platform/NativeBridgeAndroid.h"
#include "support/DataSingletons.h"
#include "support/LibraryRows.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;
using library::LocalCatalogue;
using testing_support::library_row_t;
using Names = std::vector<std::string>;

namespace {

constexpr int64_t kT0 = 1700000000000;  // an import time, ms

class LocalCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setLogQuiet(true);
    NativeBridgeAndroid::setFileEnabled(false);
    dir = testing_support::makeTempDir("local-catalogue") + "/";
    engine::FileUtils::getInstance()->setWritablePath(dir);
    ASSERT_TRUE(engine::KeyValueStore::getInstance()->open(dir + "store.db"));
    addServerCatalogue();
  }
  void TearDown() override {
    testing_support::releaseDataSingletons();
    testing_support::resetEngine();
    engine::setLogQuiet(false);
  }

  // Two artists and three musics, as a content server's document would give them.
  static void addServerCatalogue() {
    for (auto [id, name, kana] : {std::tuple{1, "Aoi", "あおい"}, std::tuple{2, "Beta", "べーた"}}) {
      artist_info_t artist;
      artist.artist_id = id;
      artist.artist_name = name;
      artist.artist_name_kana = kana;
      ArtistInfo::getInstance()->addArtistInfo(&artist);
    }
    struct server_music_t {
      int id, artist;
      const char* title;
      int normal, hard, order;
    };
    for (const server_music_t& m : {server_music_t{101, 1, "あさ", 3, 8, 3}, server_music_t{102, 1, "いぬ", 5, 9, 2},
                                    server_music_t{103, 2, "あめ", 3, 12, 1}}) {
      music_info_t music;
      music.id = m.id;
      music.user_id = m.artist;
      music.title = music.title_kana = m.title;
      music.level_normal = m.normal;
      music.level_hard = m.hard;
      music.new_order = m.order;
      MusicInfo::getInstance()->addMusicInfo(&music);
    }
  }

  std::vector<int32_t> addRows(const std::vector<library_row_t>& rows) {
    library::LibraryIndex index;
    EXPECT_TRUE(index.open(dir));
    return testing_support::addLibraryRows(index, rows);
  }

  static Names at(const std::string& path) {
    Names names;
    const MusicNode::Ptr node = MusicNode::getRootNode()->getNode(path);
    if (!node) return {"<missing>"};
    for (const auto& child : node->getChildren()) names.push_back(child->getName());
    return names;
  }

  static std::string idOf(int32_t id) { return std::to_string(id); }

  std::string dir;
};

}  // namespace

TEST_F(LocalCatalogueTest, TheTreeListsLocalMusicsBesideTheServersInEveryFolder) {
  // Harbour by Dock Band (3 / 9), あかり by " dock band " (7, no hard chart), Zephyr by あおば (5 / 5).
  const auto ids = addRows({{"Harbour", "", "Dock Band", "", 3, 9, kT0},
                            {"あかり", "あかり", " dock band ", "", 7, 0, kT0 + 10000},
                            {"Zephyr", "", "あおば", "", 5, 5, kT0 + 5000}});
  ASSERT_EQ(ids.size(), 3u);
  const std::string harbour = idOf(ids[0]), akari = idOf(ids[1]), zephyr = idOf(ids[2]);
  FavoriteMusic::getInstance()->setFavoriteMusic(ids[2], true);
  FavoriteMusic::getInstance()->setFavoriteMusic(102, true);

  EXPECT_EQ(LocalCatalogue::getInstance()->join(), 3u);
  MusicNode::setup();
  MusicNode::updateFavoriteMusic();

  // Artists by reading, byte-wise: Dock Band (named by its first music's id), あおい, あおば, べーた.
  EXPECT_EQ(at("artist"), (Names{harbour, "1", zephyr, "2"}));
  EXPECT_EQ(at("artist/" + harbour), (Names{harbour, akari}));
  EXPECT_EQ(at("artist/" + zephyr), (Names{zephyr}));
  EXPECT_EQ(at("title"), (Names{"H", "Z", "あ", "い"}));
  EXPECT_EQ(at("title/あ"), (Names{akari, "101", "103"}));  // あかり < あさ < あめ
  EXPECT_EQ(at("difficulty/5"), (Names{zephyr, zephyr, "102"}));  // by new order: the import first
  EXPECT_EQ(at("difficulty/9"), (Names{harbour, "102"}));
  EXPECT_EQ(at("difficulty/7"), (Names{akari}));
  // New: the imports by their time, newest first, then the server's by their order.
  EXPECT_EQ(at("new"), (Names{akari, zephyr, harbour, "101", "102", "103"}));
  EXPECT_EQ(at("favorite"), (Names{"102", zephyr}));

  const music_info_t* record = MusicInfo::getInstance()->getInfo(ids[0]);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->user_id, ids[0]);
  EXPECT_EQ(record->image_file, dir + "library/" + harbour + "/jacket.jpg");
  EXPECT_TRUE(record->hash_data.empty());
}

TEST_F(LocalCatalogueTest, ArtistsGroupByNameAndTheirIdsHoldWhileTheirFirstMusicStays) {
  auto music = [](int32_t id, const std::string& artist) {
    library::library_music_t m;
    m.id = id;
    m.title = "m" + std::to_string(id);
    m.artist = artist;
    m.folder = "/data/library/" + std::to_string(id) + "/";
    m.charts.push_back({});
    return m;
  };
  const int32_t first = library::FIRST_LOCAL_ID;
  // Listed out of id order on purpose: the id is the group's smallest, not the first seen.
  LocalCatalogue::joinMusics({music(first + 7, "Mio "), music(first + 2, "mio"), music(first + 9, "Ren")});
  const artist_info_t* mio = ArtistInfo::getInstance()->getInfo(first + 2);
  ASSERT_NE(mio, nullptr);
  EXPECT_EQ(mio->artist_name, "mio");
  EXPECT_EQ(mio->image_file.rfind("/data/library/artists/", 0), 0u) << mio->image_file;
  EXPECT_EQ(MusicInfo::getInstance()->getInfo(first + 7)->user_id, first + 2);
  EXPECT_EQ(ArtistInfo::getInstance()->getInfoList().size(), 2u + 2u);  // the server's two, then Mio and Ren

  // The group's first music gone, the artist takes the next one's id; its picture stays its own.
  const std::string picture = mio->image_file;
  LocalCatalogue::joinMusics({music(first + 7, "Mio"), music(first + 9, "Ren")});
  EXPECT_EQ(ArtistInfo::getInstance()->getInfo(first + 2), nullptr);
  ASSERT_NE(ArtistInfo::getInstance()->getInfo(first + 7), nullptr);
  EXPECT_EQ(ArtistInfo::getInstance()->getInfo(first + 7)->image_file, picture);
}

TEST_F(LocalCatalogueTest, RemovalKeepsResultsAndARejoinLeavesNoStaleRecordAndTheServersInPlace) {
  const auto ids = addRows({{"One", "", "A"}, {"Two", "", "B"}});
  ASSERT_EQ(ids.size(), 2u);
  const music_info_t* server = MusicInfo::getInstance()->getInfo(101);
  ASSERT_EQ(LocalCatalogue::getInstance()->join(), 2u);
  play_result_t result{ids[0], DIFFICULTY_HARD, 987654, 8, 1};
  PlayerData::getInstance()->setPlayResult(&result);

  ASSERT_TRUE(LocalCatalogue::getInstance()->remove(ids[0]));
  EXPECT_FALSE(fs::exists(dir + "library/" + idOf(ids[0])));
  EXPECT_FALSE(LocalCatalogue::getInstance()->find(ids[0]));
  EXPECT_EQ(LocalCatalogue::getInstance()->join(), 1u);
  EXPECT_EQ(MusicInfo::getInstance()->getInfo(ids[0]), nullptr);
  EXPECT_EQ(ArtistInfo::getInstance()->getInfo(ids[0]), nullptr);  // its artist had no other music
  EXPECT_NE(MusicInfo::getInstance()->getInfo(ids[1]), nullptr);
  EXPECT_EQ(MusicInfo::getInstance()->getInfo(101), server);  // not moved by the rejoin
  EXPECT_EQ(PlayerData::getInstance()->getPlayResult(ids[0], DIFFICULTY_HARD).score, 987654);

  // Server records read after a join (a sync that came late) push the local ones back behind them.
  music_info_t late;
  late.id = 104;
  MusicInfo::getInstance()->addMusicInfo(&late);
  LocalCatalogue::getInstance()->join();
  const auto& list = MusicInfo::getInstance()->getInfoList();
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[3].id, 104);
  EXPECT_EQ(list[4].id, ids[1]);
}

TEST_F(LocalCatalogueTest, ADataDirectoryWithoutALibraryGetsNone) {
  EXPECT_EQ(LocalCatalogue::getInstance()->join(), 0u);
  EXPECT_FALSE(LocalCatalogue::getInstance()->find(library::FIRST_LOCAL_ID));
  EXPECT_FALSE(fs::exists(dir + library::LibraryIndex::FILE_NAME));
  EXPECT_FALSE(fs::exists(dir + "library"));
  EXPECT_EQ(MusicInfo::getInstance()->getInfoList().size(), 3u);
}

TEST_F(LocalCatalogueTest, AnArtistsPictureIsDrawnOnceAndKept) {
  artist_info_t artist;
  artist.artist_id = library::FIRST_LOCAL_ID;
  artist.artist_name = "Dock Band";
  artist.image_file = dir + "library/artists/a.jpg";
  const std::string path = LocalCatalogue::artistPicture(artist);
  ASSERT_EQ(path, artist.image_file);
  ASSERT_TRUE(fs::is_regular_file(path));
  const auto written = fs::last_write_time(path);
  const auto size = fs::file_size(path);
  EXPECT_GT(size, 100u);
  EXPECT_EQ(LocalCatalogue::artistPicture(artist), path);
  EXPECT_EQ(fs::last_write_time(path), written);
  EXPECT_EQ(LocalCatalogue::artistPicture(*ArtistInfo::getInstance()->getInfo(1)), "");  // a server artist
}
