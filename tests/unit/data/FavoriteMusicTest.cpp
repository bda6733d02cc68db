// FavoriteMusicTest.cpp: the favourite set, its stored text and its repair.
#include "unit/data/DataTestEnv.h"

namespace {

using FavoriteMusicTest = DataTestEnv;

TEST_F(FavoriteMusicTest, StoredAscendingAndReadBackAfterReopen) {
  auto* favorites = FavoriteMusic::getInstance();
  for (int id : {12, 3, 7}) favorites->setFavoriteMusic(id, true);
  // Reading the store directly shows that setFavoriteMusic writes on the spot, with no separate
  // save. Ids added as 12, 3, 7 come out ascending, whatever order they were set in.
  EXPECT_EQ(store()->getStringForKey(FavoriteMusic::KEY), "3,7,12");

  reopenStore();
  // The pointer has to be fetched again, because reopenStore releases the singletons and the
  // earlier one must not be used.
  favorites = FavoriteMusic::getInstance();
  EXPECT_EQ(favorites->getFavoriteMusics(), (std::vector<int>{3, 7, 12}));
  EXPECT_TRUE(favorites->isFavoriteMusic(7));
  EXPECT_FALSE(favorites->isFavoriteMusic(8));

  for (int id : {12, 3, 7}) favorites->setFavoriteMusic(id, false);
  // The fallback "unset" tells an empty stored text from a missing key: removing the last
  // favourite writes "" and keeps the key.
  EXPECT_EQ(store()->getStringForKey(FavoriteMusic::KEY, "unset"), "");
  reopenStore();
  EXPECT_TRUE(FavoriteMusic::getInstance()->getFavoriteMusics().empty());
}

TEST_F(FavoriteMusicTest, EveryCallRewritesTheStoredText) {
  store()->setStringForKey(FavoriteMusic::KEY, "7,junk,3");
  FavoriteMusic::getInstance()->setFavoriteMusic(5, false);  // 5 was never a favourite
  // Removing 5 leaves the set as it was, yet the text is written anew from what was parsed:
  // "7,junk,3" gives {0, 3, 7}, as "junk" has no digits and reads as 0.
  EXPECT_EQ(store()->getStringForKey(FavoriteMusic::KEY), "0,3,7");
}

TEST_F(FavoriteMusicTest, StoredTextIsReadPieceByPiece) {
  struct Case {
    const char* text;
    std::set<int> ids;
  };
  const Case cases[] = {
      {"", {}},
      {"5", {5}},
      {"12,3,7", {3, 7, 12}},
      {"3,3", {3}},
      {"7x,8", {7, 8}},
      {"a,5", {0, 5}},  // a piece without digits is 0
      {"5,", {0, 5}},
      {",", {0}},
      {"-4,2", {-4, 2}},
      {"99999999999,1", {0, 1}},
      {" 9", {0}},
  };
  for (const auto& c : cases) EXPECT_EQ(FavoriteMusic::deserialize(c.text), c.ids) << c.text;
  EXPECT_EQ(FavoriteMusic::serialize({}), "");
  EXPECT_EQ(FavoriteMusic::serialize({-4, 2, 10}), "-4,2,10");
}

}  // namespace
