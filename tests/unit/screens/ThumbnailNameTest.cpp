// ThumbnailNameTest.cpp: a jacket or artist picture whose catalogue name would leave
// the asset directory shows the placeholder; a plain name shows the cached file.
#include "ScreensTestEnv.h"

#include "data/CatalogueReader.h"
#include "platform/Utils.h"
#include "scenes/Common.h"

namespace {

// Builds the smallest row that setup can fill, a parent with one child named "imgThumbnail", and
// returns the picture path that child was given. No scene is needed.
std::string shownPicture(void (*setup)(engine::Node*, int), int id) {
  engine::Node* row = engine::Node::create();
  engine::Node* picture = engine::Node::create();
  picture->setName("imgThumbnail");
  row->addChild(picture);
  setup(row, id);
  return picture->getLook().picture;
}

}  // namespace

class ThumbnailNameTest : public ScreensTestEnv {};

TEST_F(ThumbnailNameTest, UnsafeNamesShowThePlaceholder) {
  ASSERT_TRUE(CatalogueReader::read(
      R"({"users": [{"artist_id": 1, "hash_image": "a1"}, {"artist_id": 2, "hash_image": "../../../etc/x"}],
          "musics": [{"id": 10, "user_id": 1, "hash_image": "j10"},
                     {"id": 11, "user_id": 1, "hash_image": "../../../../canary"},
                     {"id": 12, "user_id": 1, "hash_image": "ok\u0000/../../canary"},
                     {"id": 13, "user_id": 2, "hash_image": ""}],
          "game_setting": {}})"));
  // The two plain names come first, to show that pictures are normally found: "j10" becomes
  // music-image/j10.jpg and "a1" becomes artist-image/a1.jpg.
  EXPECT_EQ(shownPicture(Common::setupThumbnailMusic, 10), Utils::getAssetFileName("music-image/j10.jpg"));
  EXPECT_EQ(shownPicture(Common::setupThumbnailArtist, 1), Utils::getAssetFileName("artist-image/a1.jpg"));
  for (int music : {11, 12, 13}) {
    EXPECT_EQ(shownPicture(Common::setupThumbnailMusic, music), "resources/img_music.png") << music;
  }
  EXPECT_EQ(shownPicture(Common::setupThumbnailArtist, 2), "resources/img_music.png");
}
