// CatalogueReaderTest.cpp: the catalogue document into music, artist and game setting records.
#include <vector>

#include "data/CatalogueReader.h"
#include "unit/data/DataTestEnv.h"

namespace {

// Helpers over the shared stores that CatalogueReader::read fills. The ids come back in the order
// in which the stores hold them, so one comparison covers order, gaps and duplicates.
class CatalogueReaderTest : public DataTestEnv {
 protected:
  static bool readFixture() {
    return CatalogueReader::read(engine::FileUtils::getInstance()->getStringFromFile("catalogue.json"));
  }
  static std::vector<int> musicIds() {
    std::vector<int> ids;
    for (const auto& m : MusicInfo::getInstance()->getInfoList()) ids.push_back(m.id);
    return ids;
  }
  static std::vector<int> artistIds() {
    std::vector<int> ids;
    // The id is taken from the record and not from the map's key, so a record filed under another
    // id would show.
    for (const auto& [id, info] : ArtistInfo::getInstance()->getInfoMap()) ids.push_back(info->artist_id);
    return ids;
  }
};

// The fixture repeats a music and an artist and has members that are absent or of the wrong type,
// so this pins both the plain values and what becomes of the odd ones.
TEST_F(CatalogueReaderTest, ReadsEveryFieldInDocumentOrder) {
  ASSERT_TRUE(readFixture());
  // The second id 101 is dropped; the first keeps its place.
  EXPECT_EQ(musicIds(), (std::vector<int>{102, 101, 103, 104, 105, 106}));

  const music_info_t* m = MusicInfo::getInstance()->getInfo(102);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->user_id, 2);
  EXPECT_EQ(m->title, "Akasa");
  EXPECT_EQ(m->title_kana, "あかさ");
  EXPECT_EQ(m->artist_name, "Abe");
  EXPECT_EQ(m->level_normal, 2);
  EXPECT_EQ(m->level_hard, 10);
  EXPECT_EQ(m->new_order, 5);
  EXPECT_EQ(m->bpm, "128");
  EXPECT_EQ(m->comment, "c102");
  EXPECT_EQ(m->hash_index, "i102");
  EXPECT_EQ(m->hash_image, "j102");
  EXPECT_EQ(m->hash_data, "d102");
  EXPECT_EQ(m->bf_key, "key102");
  EXPECT_EQ(m->md5, "m102");
  EXPECT_EQ(m->tweet_option, "#k");

  const music_info_t* first = MusicInfo::getInstance()->getInfo(101);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->title, "Aiueo");
  EXPECT_EQ(first->md5, "");        // absent
  EXPECT_EQ(first->new_order, 0);   // absent
  EXPECT_EQ(MusicInfo::getInstance()->getInfo(105)->level_normal, 0);  // "3" is a string
  EXPECT_EQ(MusicInfo::getInstance()->getInfo(106)->level_hard, 0);    // 2.5 has a fraction
  EXPECT_EQ(MusicInfo::getInstance()->getInfo(106)->user_id, 99);      // stored though no such artist

  EXPECT_EQ(artistIds(), (std::vector<int>{1, 2, 3, 4}));
  const artist_info_t* a = ArtistInfo::getInstance()->getInfo(3);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->artist_name, "Sato");
  EXPECT_EQ(a->artist_name_kana, "さとう");
  EXPECT_EQ(a->website_url, "https://sato.example/");
  EXPECT_EQ(a->sns_url, "https://sns.example/sato");
  EXPECT_EQ(a->hash_image, "a3");
  EXPECT_EQ(a->introduce, "hi");
  EXPECT_EQ(ArtistInfo::getInstance()->getInfo(1)->artist_name, "Ito");  // first of the two

  EXPECT_EQ(GameSettings::getInstance()->getInterstitial(), 3);
  EXPECT_TRUE(GameSettings::getInstance()->getOldData());
}

// Code may hold on to a pointer from getInfo while more records arrive, so neither the address nor
// the content behind it may change until clear().
TEST_F(CatalogueReaderTest, RecordsStayPutWhileMoreAreAddedAndVanishOnClear) {
  ASSERT_TRUE(readFixture());
  const music_info_t* kept = MusicInfo::getInstance()->getInfo(102);
  const artist_info_t* keptArtist = ArtistInfo::getInstance()->getInfo(2);
  // 5000 more of each, with ids well away from the fixture's, are enough to make a store that
  // moves its elements when it grows do so.
  for (int id = 1000; id < 6000; ++id) {
    music_info_t m;
    m.id = id;
    MusicInfo::getInstance()->addMusicInfo(&m);
    artist_info_t a;
    a.artist_id = id;
    ArtistInfo::getInstance()->addArtistInfo(&a);
  }
  EXPECT_EQ(MusicInfo::getInstance()->getInfo(102), kept);
  EXPECT_EQ(kept->title, "Akasa");
  EXPECT_EQ(ArtistInfo::getInstance()->getInfo(2), keptArtist);
  EXPECT_EQ(keptArtist->artist_name, "Abe");

  // From here kept and keptArtist may dangle, so the records are looked up again by id.
  MusicInfo::getInstance()->clear();
  ArtistInfo::getInstance()->clear();
  EXPECT_EQ(MusicInfo::getInstance()->getInfo(102), nullptr);
  EXPECT_EQ(ArtistInfo::getInstance()->getInfo(2), nullptr);
  EXPECT_TRUE(MusicInfo::getInstance()->getInfoList().empty());
}

// Text that does not parse leaves the settings as they were. Text that parses but has no usable
// game_setting resets them to 0 and false.
TEST_F(CatalogueReaderTest, BadDocumentsReadAsEmptyOrDefaults) {
  struct Case {
    const char* name;
    const char* body;
    bool parses;
    size_t musics;
    size_t artists;
    int interstitial;  // GameSettings starts at 7 / true for each case
    bool oldData;
  };
  // The truncated text holds one whole music before the break, yet none is expected. A null in
  // musics still makes a record, while "x" and 3 make a single artist, as both get id 0 and a
  // repeated id is dropped.
  const Case cases[] = {
      {"not JSON", "<html>oops</html>", false, 0, 0, 7, true},
      {"empty body", "", false, 0, 0, 7, true},
      {"truncated", R"({"musics": [{"id": 1}, )", false, 0, 0, 7, true},
      {"top level array", "[1, 2]", true, 0, 0, 0, false},
      {"top level number", "42", true, 0, 0, 0, false},
      {"musics as an object", R"({"musics": {"id": 1}, "users": [{"artist_id": 2}],
                                  "game_setting": {"interstitial": 4, "old_data": true}})",
       true, 0, 1, 4, true},
      {"game_setting missing", R"({"musics": [{"id": 1}]})", true, 1, 0, 0, false},
      {"game_setting as an array", R"({"game_setting": [1]})", true, 0, 0, 0, false},
      {"mistyped settings", R"({"game_setting": {"interstitial": "4", "old_data": "true"}})", true, 0, 0, 0, false},
      {"elements that are not objects", R"({"musics": [null], "users": ["x", 3]})", true, 1, 1, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The stores outlive a case, so each starts from a known state. 7 and true differ from the
    // defaults 0 and false, which tells untouched settings from reset ones.
    MusicInfo::getInstance()->clear();
    ArtistInfo::getInstance()->clear();
    GameSettings::getInstance()->setValues(7, true);
    EXPECT_EQ(CatalogueReader::read(c.body), c.parses);
    EXPECT_EQ(MusicInfo::getInstance()->getInfoList().size(), c.musics);
    EXPECT_EQ(ArtistInfo::getInstance()->getInfoList().size(), c.artists);
    EXPECT_EQ(GameSettings::getInstance()->getInterstitial(), c.interstitial);
    EXPECT_EQ(GameSettings::getInstance()->getOldData(), c.oldData);
  }
}

// A member of the wrong type costs only itself and the record is still stored. 3000000000 is above
// 2147483647, the largest 32-bit int, and gives 0 rather than a wrapped or clamped number.
TEST_F(CatalogueReaderTest, MistypedMembersReadAsZeroOrEmpty) {
  ASSERT_TRUE(CatalogueReader::read(R"({"musics": [{"id": "5", "title": 5, "level_hard": 3000000000,
      "level_normal": -2, "user_id": true, "md5": null, "new_order": [1]}]})"));
  ASSERT_EQ(MusicInfo::getInstance()->getInfoList().size(), 1u);
  // Taken by position, because "5" is a string and the record's id is therefore 0.
  const music_info_t& m = MusicInfo::getInstance()->getInfoList().front();
  EXPECT_EQ(m.id, 0);
  EXPECT_EQ(m.title, "");
  EXPECT_EQ(m.level_hard, 0);  // does not fit 32 bits
  EXPECT_EQ(m.level_normal, -2);
  EXPECT_EQ(m.user_id, 0);
  EXPECT_EQ(m.md5, "");
  EXPECT_EQ(m.new_order, 0);
}

TEST_F(CatalogueReaderTest, TextsKeepEmbeddedNulBytes) {
  ASSERT_TRUE(CatalogueReader::read(R"({"musics": [{"id": 1, "title": "a\u0000b"}]})"));
  // The length 3 is needed, as a string built from the literal alone would stop at the NUL and
  // hold just "a".
  EXPECT_EQ(MusicInfo::getInstance()->getInfo(1)->title, std::string("a\0b", 3));
}

}  // namespace
