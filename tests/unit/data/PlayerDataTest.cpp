// PlayerDataTest.cpp: best results and the user id in the store, read back after a reopen.
#include "data/CatalogueReader.h"
#include "unit/data/DataTestEnv.h"

namespace {

using PlayerDataTest = DataTestEnv;

// Builds a whole play in one expression; the last three arguments stand in the order of the stored
// text, score/rank/grade.
play_result_t result(int musicId, DIFFICULTY difficulty, int score, int rank, int grade) {
  play_result_t r;
  r.music_id = musicId;
  r.difficulty = difficulty;
  r.score = score;
  r.clear_rank = rank;
  r.combo_grade = grade;
  return r;
}

// These texts are the storage format. A change to the key would leave results already stored under
// the old one unfound, and a change to the value would make them read differently.
TEST_F(PlayerDataTest, KeyAndValueTexts) {
  EXPECT_EQ(PlayerData::makePlayResultKey(1024, DIFFICULTY_HARD), "1024_2");
  EXPECT_EQ(PlayerData::makePlayResultKey(7, DIFFICULTY_NORMAL), "7_1");
  const auto r = result(1, DIFFICULTY_HARD, 987654, 8, 1);
  EXPECT_EQ(PlayerData::makePlayResultValue(&r), "987654/8/1");
}

// The music id and difficulty come from the request, not from the store, so they are filled in
// even when nothing is stored.
TEST_F(PlayerDataTest, NeverPlayedReadsAsZeros) {
  const auto r = PlayerData::getInstance()->getPlayResult(42, DIFFICULTY_HARD);
  EXPECT_EQ(r.music_id, 42);
  EXPECT_EQ(r.difficulty, DIFFICULTY_HARD);
  EXPECT_EQ(r.score, 0);
  EXPECT_EQ(r.clear_rank, 0);
  EXPECT_EQ(r.combo_grade, 0);
}

// The three numbers are maximised separately, so the stored value can be a mix that no single play
// reached: 900000/7/0 followed by 850000/6/1 gives 900000/7/1.
TEST_F(PlayerDataTest, EachValueKeepsItsBestAcrossReopens) {
  struct Step {
    int score, rank, grade;     // the play
    const char* stored;         // the stored value after it
  };
  const Step steps[] = {
      {900000, 7, 0, "900000/7/0"},
      {850000, 6, 1, "900000/7/1"},  // only the combo grade rises
      {950000, 5, 0, "950000/7/1"},  // only the score rises
      {0, 9, 2, "950000/9/2"},
  };
  for (const auto& s : steps) {
    const auto play = result(1024, DIFFICULTY_HARD, s.score, s.rank, s.grade);
    PlayerData::getInstance()->setPlayResult(&play);
    // Reopening after each step makes the next merge start from the database, not from a value
    // left in memory.
    reopenStore();
    EXPECT_EQ(store()->getStringForKey("1024_2"), s.stored);
  }
  const auto best = PlayerData::getInstance()->getPlayResult(1024, DIFFICULTY_HARD);
  EXPECT_EQ(best.score, 950000);
  EXPECT_EQ(best.clear_rank, 9);
  EXPECT_EQ(best.combo_grade, 2);
  EXPECT_EQ(PlayerData::getInstance()->getPlayResult(1024, DIFFICULTY_NORMAL).score, 0);  // other chart
}

TEST_F(PlayerDataTest, UnreadableStoredResultsReadAsZerosAndTheNextPlayRepairsThem) {
  struct Case {
    const char* stored;
    int score, rank, grade;
  };
  // The text must split into exactly three pieces, otherwise all three values are 0. Each piece is
  // then read up to its first non-digit, so "12abc/3x/1" gives 12, 3 and 1. A piece that is out of
  // range gives 0 without spoiling the other two.
  const Case cases[] = {
      {"", 0, 0, 0},
      {"garbage", 0, 0, 0},
      {"1/2", 0, 0, 0},
      {"1/2/3/4", 0, 0, 0},
      {"900000/7/", 900000, 7, 0},  // three pieces, the last without digits
      {"x/y/z", 0, 0, 0},
      {"12abc/3x/1", 12, 3, 1},
      {"/500/6/1", 500, 6, 1},  // one leading "/" is dropped
      {"99999999999/1/1", 0, 1, 1},  // out of range
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // The singleton is not released between cases, so this relies on getPlayResult reading the
    // store at each call.
    store()->setStringForKey("5_1", c.stored);
    const auto r = PlayerData::getInstance()->getPlayResult(5, DIFFICULTY_NORMAL);
    EXPECT_EQ(r.score, c.score);
    EXPECT_EQ(r.clear_rank, c.rank);
    EXPECT_EQ(r.combo_grade, c.grade);
    // A play this low changes little but forces a write, and the merged value goes out in the
    // proper form: "12abc/3x/1" becomes "12/3/1", and "garbage" becomes "1/1/0".
    const auto play = result(5, DIFFICULTY_NORMAL, 1, 1, 0);
    PlayerData::getInstance()->setPlayResult(&play);
    const auto merged = result(5, DIFFICULTY_NORMAL, std::max(c.score, 1), std::max(c.rank, 1), c.grade);
    EXPECT_EQ(store()->getStringForKey("5_1"), PlayerData::makePlayResultValue(&merged));
  }
  store()->setIntegerForKey("6_1", 77);  // a value of the wrong kind
  EXPECT_EQ(PlayerData::getInstance()->getPlayResult(6, DIFFICULTY_NORMAL).score, 0);
}

// Results are stored under the music id alone and read without asking the catalogue, so a music
// that returns later finds its old best.
TEST_F(PlayerDataTest, ResultOfAMusicThatLeftTheCatalogueStaysStored) {
  const auto play = result(555, DIFFICULTY_NORMAL, 700000, 5, 0);
  PlayerData::getInstance()->setPlayResult(&play);
  ASSERT_TRUE(CatalogueReader::read(R"({"musics": [{"id": 1}]})"));
  reopenStore();
  EXPECT_EQ(MusicInfo::getInstance()->getInfo(555), nullptr);
  EXPECT_EQ(PlayerData::getInstance()->getPlayResult(555, DIFFICULTY_NORMAL).score, 700000);
}

TEST_F(PlayerDataTest, UserIdIsStoredEncipheredAndReadBackAfterReopen) {
  PlayerData::getInstance()->setUserId("123456789");
  const std::string stored = store()->getStringForKey(PlayerData::KEY_USER_ID);
  EXPECT_FALSE(stored.empty());
  // The digits of the id must not show in the stored text, and the next check limits it to the URL
  // variant of the Base64 alphabet.
  EXPECT_EQ(stored.find("123"), std::string::npos);
  EXPECT_EQ(stored.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_="),
            std::string::npos);
  EXPECT_EQ(PlayerData::getInstance()->getUserId(), "123456789");

  reopenStore();
  // This read comes from a new instance, so the id has to be deciphered from the database file.
  EXPECT_EQ(PlayerData::getInstance()->getUserId(), "123456789");
  EXPECT_EQ(PlayerData::getInstance()->getUserIdWithPeriod(), "123.456.789");
}

// Groups of three are counted from the left, and a period is set only when more digits follow:
// "1234" becomes "123.4", while "123456" gets none at the end.
TEST_F(PlayerDataTest, UserIdWithPeriods) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"1", "1"}, {"123", "123"}, {"1234", "123.4"}, {"123456", "123.456"}, {"1234567", "123.456.7"},
  };
  for (const auto& [id, shown] : cases) {
    PlayerData::getInstance()->setUserId(id);
    EXPECT_EQ(PlayerData::getInstance()->getUserId(), id);
    EXPECT_EQ(PlayerData::getInstance()->getUserIdWithPeriod(), shown) << id;
  }
}

// The limit applies when the id is set: of 200 digits the first 127 are kept, with no error
// reported.
TEST_F(PlayerDataTest, LongUserIdIsCutTo127Digits) {
  PlayerData::getInstance()->setUserId(std::string(200, '7'));
  EXPECT_EQ(PlayerData::getInstance()->getUserId(), std::string(127, '7'));
}

TEST_F(PlayerDataTest, StoredUserIdThatIsNotACipherTextReadsWithoutCrashing) {
  const char* const garbage[] = {"!!!!", "AAAA", "not a cipher at all", "A", "=="};
  for (const char* text : garbage) {
    store()->setStringForKey(PlayerData::KEY_USER_ID, text);
    // The new instance has to take the id from the text just stored, not from one the old instance
    // may hold.
    PlayerData::releaseInstance();
    const std::string id = PlayerData::getInstance()->getUserId();
    // Which id comes out is left open; it may hold nothing but digits. An empty id passes too,
    // since find_first_not_of finds nothing in it.
    EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << text;
  }
  store()->setStringForKey(PlayerData::KEY_USER_ID, "!!!!");  // decodes to nothing
  PlayerData::releaseInstance();
  EXPECT_EQ(PlayerData::getInstance()->getUserId(), "");
  PlayerData::getInstance()->setUserId("42");  // the next write repairs it
  reopenStore();
  EXPECT_EQ(PlayerData::getInstance()->getUserId(), "42");
}

}  // namespace
