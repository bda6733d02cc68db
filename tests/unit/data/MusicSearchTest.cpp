// MusicSearchTest.cpp: the search over a small catalogue: what a title, an artist or a
// reading finds, in which order, what finds nothing, and a rebuilt tree searched anew.
#include <vector>

#include "data/MusicNode.h"
#include "data/MusicSearch.h"
#include "unit/data/DataTestEnv.h"

namespace {

class MusicSearchTest : public DataTestEnv {
 protected:
  void SetUp() override {
    DataTestEnv::SetUp();
    artist(1, "Aoi", "あおい");
    artist(2, "Ｎｅｏｎ Ｗａｖｅ", "ねおんうぇーぶ");
    music(101, 1, "Starlight Parade", "すたーらいとぱれーど", 3);
    music(102, 1, "夜空のメロディ", "よぞらのめろでぃ", 1);
    music(103, 2, "ﾒﾛﾝｿｰﾀﾞ", "めろんそーだ", 2);
    music(104, 99, "Last Train", "", 5);  // no artist record: no artist reading
    MusicNode::setup();
  }
  static void artist(int id, const char* name, const char* reading) {
    artist_info_t a;
    a.artist_id = id;
    a.artist_name = name;
    a.artist_name_kana = reading;
    ArtistInfo::getInstance()->addArtistInfo(&a);
  }
  static void music(int id, int artistId, const char* title, const char* reading, int order) {
    music_info_t m;
    m.id = id;
    m.user_id = artistId;
    m.title = title;
    m.title_kana = reading;
    m.artist_name = artistId == 1 ? "Aoi" : artistId == 2 ? "Ｎｅｏｎ Ｗａｖｅ" : "Nobody";
    m.new_order = order;
    MusicInfo::getInstance()->addMusicInfo(&m);
  }
  static std::vector<int> found(const std::string& query) {
    std::vector<int> ids;
    const MusicNode::Ptr folder = MusicSearch::getInstance()->search(query);
    if (!folder) return {-1};
    for (const MusicNode::Ptr& node : folder->getChildren()) ids.push_back(node->getValue());
    return ids;
  }
};

using Ids = std::vector<int>;

TEST_F(MusicSearchTest, TitleArtistAndReadingsFindTheirMusicsNewestFirst) {
  struct Case {
    const char* query;
    Ids ids;
  } cases[] = {
      {"star", {101}},                   // part of a title, in another case
      {"ＳＴＡＲ", {101}},               // full-width
      {"メロ", {103, 102}},              // katakana in one title, half-width in another; by new_order
      {"めろでぃ", {102}},               // the title's reading
      {"ヨゾラ", {102}},                 // the reading, typed in katakana
      {"neon wave", {103}},              // a full-width artist name
      {"ウェーブ", {103}},               // the artist's reading
      {"aoi", {101, 102}},
      {"ｱｵｲ", {101, 102}},               // half-width kana of the artist reading
      {"  train ", {104}},               // a music without an artist record
      {"ーど aoi", {}},                  // no match across two fields
      {"zzz", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(found(c.query), c.ids) << c.query;
}

TEST_F(MusicSearchTest, TheSearchFolderHangsUnderTheRootAndEmptyQueriesFindNothing) {
  EXPECT_EQ(found("a").size(), 4u);
  const MusicNode::Ptr folder = MusicNode::getRootNode()->getNode(MusicSearch::KEY_SEARCH);
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->getChildren().front()->getPath(), "/search/104") << "its rows open like any folder's";
  const MusicNode::Ptr again = MusicSearch::getInstance()->search("\u3000 ");
  EXPECT_EQ(again, folder) << "refilled in place";
  EXPECT_TRUE(folder->getChildren().empty());
}

TEST_F(MusicSearchTest, ARebuiltTreeIsSearchedWithItsNewMusics) {
  EXPECT_EQ(found("blue"), Ids{});
  music(105, 1, "Blue Hour", "ぶるーあわー", 9);
  MusicNode::setup();
  EXPECT_EQ(found("blue"), Ids{105});
  EXPECT_EQ(found("あわー"), Ids{105});
}

}  // namespace
