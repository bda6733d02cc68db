// MusicNodeTest.cpp: the browser tree built from the catalogue fixture, paths, favourites.
#include <vector>

#include "data/CatalogueReader.h"
#include "data/MusicNode.h"
#include "unit/data/DataTestEnv.h"

namespace {

using Names = std::vector<std::string>;

// Lists the direct children in their stored order. A null node gives "<missing>", so a wrong path
// fails the comparison with readable output and cannot pass for an empty folder.
Names childNames(const MusicNode::Ptr& node) {
  Names names;
  if (!node) return {"<missing>"};
  for (const auto& c : node->getChildren()) names.push_back(c->getName());
  return names;
}

class MusicNodeTest : public DataTestEnv {
 protected:
  // The order matters: the base SetUp sets the search path that finds catalogue.json, and the
  // catalogue must be loaded before MusicNode::setup builds the tree from it.
  void SetUp() override {
    DataTestEnv::SetUp();
    ASSERT_TRUE(CatalogueReader::read(engine::FileUtils::getInstance()->getStringFromFile("catalogue.json")));
    MusicNode::setup();
    root = MusicNode::getRootNode();
    ASSERT_NE(root, nullptr);
  }
  Names at(const std::string& path) const { return childNames(root->getNode(path)); }

  // Shared ownership keeps the tree alive during a test; HeldNodeOutlivesItsReplacedTree has to
  // reset it before the old tree can go.
  MusicNode::Ptr root;
};

TEST_F(MusicNodeTest, CategoriesInOrder) {
  EXPECT_EQ(root->getName(), "");
  EXPECT_EQ(childNames(root), (Names{"artist", "title", "difficulty", "new", "favorite"}));
  EXPECT_TRUE(at("favorite").empty());
}

TEST_F(MusicNodeTest, ArtistsByReadingWithoutEmptyOnesOrUnknownArtists) {
  // あべ (2), いとう (1), さとう (3); artist 4 has no music, music 106 names artist 99.
  EXPECT_EQ(at("artist"), (Names{"2", "1", "3"}));
  EXPECT_EQ(at("artist/2"), (Names{"102", "105"}));
  EXPECT_EQ(at("artist/1"), (Names{"101", "103"}));
  EXPECT_EQ(at("artist/3"), (Names{"104"}));
  EXPECT_EQ(root->getNode("artist/2")->getType(), MusicNode::TYPE_ARTIST);
  // For an artist node the value is the artist id, and its name is the same number as text.
  EXPECT_EQ(root->getNode("artist/2")->getValue(), 2);
}

TEST_F(MusicNodeTest, TitleFoldersByFirstCharacterOfTheReading) {
  // Byte order of the first characters: "" < a (1 byte) < é (2) < あ (3) < 𠮷 (4).
  EXPECT_EQ(at("title"), (Names{"", "a", "é", "あ", "𠮷"}));
  EXPECT_EQ(at("title/あ"), (Names{"101", "102"}));  // あいうえお before あかさ
  EXPECT_EQ(at("title/𠮷"), (Names{"105"}));
  // The folder with the empty name sorts before all others, so it is reached here as the first
  // child.
  EXPECT_EQ(childNames(root->getNode("title")->getChildren().front()), (Names{"106"}));
}

TEST_F(MusicNodeTest, LevelFoldersInNumericOrderWithMusicsByNewOrder) {
  // Folder names are text but sort as numbers; compared as text, "10" and "12" would come before
  // "2".
  EXPECT_EQ(at("difficulty"), (Names{"0", "1", "2", "5", "10", "12"}));
  EXPECT_EQ(at("difficulty/12"), (Names{"105", "101"}));        // new_order 9 before 0
  EXPECT_EQ(at("difficulty/10"), (Names{"102", "103", "103"}));  // 103 has 10 on both charts
  EXPECT_EQ(at("difficulty/2"), (Names{"102", "104"}));
  EXPECT_EQ(at("difficulty/1"), (Names{"104", "106"}));          // equal orders keep catalogue order
  EXPECT_EQ(at("difficulty/0"), (Names{"105", "106"}));
}

TEST_F(MusicNodeTest, NewFolderByNewOrderThenReading) {
  // The highest new_order comes first: 105 has 9 and leads, 101 has 0 and ends the list. 106 and
  // 104 have equal orders, so the reading decides, and the empty reading of 106 sorts first. The
  // level folder "1" lists the same two the other way round, because it does not look at the
  // reading.
  EXPECT_EQ(at("new"), (Names{"105", "103", "102", "106", "104", "101"}));
  EXPECT_EQ(root->getNode("new/105")->getType(), MusicNode::TYPE_MUSIC);
}

TEST_F(MusicNodeTest, PathsAndLookUps) {
  // The leading slash is optional for getNode, while getPath writes it, so a path from getPath can
  // be passed straight back.
  const auto music = root->getNode("/artist/1/103");
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->getPath(), "/artist/1/103");
  EXPECT_EQ(music->getValue(), 103);
  EXPECT_EQ(root->getPath(), "");
  EXPECT_EQ(root->getNode("/title"), root->getNode("title"));
  EXPECT_EQ(root->getNode(""), nullptr);  // the root has no child with an empty name
  EXPECT_EQ(root->getNode("title")->getNode(""), root->getNode("title")->getChildren().front());
  // One leading slash is dropped and empty pieces after it count as names: "/title//106" is walked
  // as "title", "", "106".
  EXPECT_EQ(root->getNode("/title//106")->getValue(), 106);  // the folder with an empty name
  EXPECT_EQ(root->getNode("artist/4"), nullptr);
  EXPECT_EQ(root->getNode("artist/1/999"), nullptr);
  // A music has no children, so a path that goes on past it gives null, not the last node found.
  EXPECT_EQ(root->getNode("artist/1/103/x"), nullptr);

  EXPECT_TRUE(music->equals(root->getNode("artist/1/103")));
  // A node without a parent has its bare name as its path, so this one matches by text although it
  // belongs to no tree. The same music under "new" has another path and is not equal.
  EXPECT_TRUE(music->equals(std::make_shared<MusicNode>("/artist/1/103")));  // same path text
  EXPECT_FALSE(music->equals(root->getNode("new/103")));
  EXPECT_FALSE(music->equals(nullptr));
}

// Walks the whole subtree and checks both directions: the path of a node finds it again from the
// root, and each child names this node as its parent.
void expectPathsLeadBack(const MusicNode::Ptr& root, const MusicNode::Ptr& node) {
  // equals, not identity: a music listed twice in one folder is found as its first entry.
  EXPECT_TRUE(node->equals(root->getNode(node->getPath()))) << node->getPath();
  for (const auto& child : node->getChildren()) {
    EXPECT_EQ(child->getParent(), node);
    expectPathsLeadBack(root, child);
  }
}

// The root itself could not pass this check, since its path is "" and getNode("") gives null.
TEST_F(MusicNodeTest, EveryPathLeadsBackToItsNode) {
  for (const auto& category : root->getChildren()) {
    for (const auto& child : category->getChildren()) expectPathsLeadBack(root, child);
  }
}

TEST_F(MusicNodeTest, FavouritesByIdAndOnlyKnownMusics) {
  auto* favorites = FavoriteMusic::getInstance();
  favorites->setFavoriteMusic(105, true);
  favorites->setFavoriteMusic(999, true);  // not in the catalogue
  favorites->setFavoriteMusic(102, true);
  // The stored favourites reach the tree through this call, which fills the folder by ascending
  // id: 105 was set before 102 but is listed after it. 999 stays out because no music has that id.
  MusicNode::updateFavoriteMusic();
  EXPECT_EQ(at("favorite"), (Names{"102", "105"}));

  const auto held = root->getNode("favorite/105");
  favorites->setFavoriteMusic(105, false);
  MusicNode::updateFavoriteMusic();
  EXPECT_EQ(at("favorite"), (Names{"102"}));
  EXPECT_EQ(held->getPath(), "/favorite/105");  // still usable by whoever holds it
}

TEST_F(MusicNodeTest, HeldNodeOutlivesItsReplacedTree) {
  auto held = root->getNode("artist/1/103");
  // Both references to the old tree have to go, this one and the one setup replaces; while either
  // is left, the parents of the held node stay alive.
  root.reset();
  MusicNode::setup();  // the old tree goes with its last holder
  // A child does not keep its parent alive. With the tree gone the parent reads as null and the
  // path shrinks from "/artist/1/103" to the node's own name.
  EXPECT_EQ(held->getParent(), nullptr);
  EXPECT_EQ(held->getPath(), "103");
  EXPECT_NE(MusicNode::getRootNode()->getNode("artist/1/103"), held);
}

TEST_F(MusicNodeTest, EmptyCatalogueGivesEmptyCategories) {
  MusicInfo::getInstance()->clear();
  ArtistInfo::getInstance()->clear();
  MusicNode::setup();
  const auto empty = MusicNode::getRootNode();
  EXPECT_EQ(childNames(empty), (Names{"artist", "title", "difficulty", "new", "favorite"}));
  for (const auto& category : empty->getChildren()) EXPECT_TRUE(category->getChildren().empty());
  // No expectation follows: the call only has to get through with no musics loaded.
  MusicNode::updateFavoriteMusic();
}

// Trim looks at type as well as children. A music is kept although it has no children, while a
// plain folder or an artist without any is dropped, here "empty" and artist 2. "full" stays
// because of its one music.
TEST(MusicNodeTreeTest, TrimDropsEmptyFoldersOnly) {
  auto folder = std::make_shared<MusicNode>("f");
  folder->addChild(std::make_shared<MusicNode>("empty"));
  folder->addChild(std::make_shared<MusicNode>(MusicNode::TYPE_MUSIC, 1));
  folder->addChild(std::make_shared<MusicNode>(MusicNode::TYPE_ARTIST, 2));
  auto full = folder->addChild(std::make_shared<MusicNode>("full"));
  full->addChild(std::make_shared<MusicNode>(MusicNode::TYPE_MUSIC, 3));
  folder->trim();
  EXPECT_EQ(childNames(folder), (Names{"1", "full"}));
  EXPECT_EQ(full->getParent(), folder);
}

// The lead byte alone decides the length, from 1 to 4 bytes, and the bytes after it are not
// checked. The length is cut to what the text still holds: "\xE3\x81" announces 3 bytes but has 2,
// so both are returned.
TEST(MusicNodeTreeTest, FirstCharacterByLeadByte) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"abc", "a"},
      {"éa", "é"},                       // 2 bytes
      {"\xDF\xBF" "a", "\xDF\xBF"},      // highest 2-byte lead
      {"あい", "あ"},                     // 3 bytes
      {"𠮷野", "𠮷"},                     // 4 bytes
      {"\xE3\x81", "\xE3\x81"},          // cut short at the end
      {"\xF0", "\xF0"},
      {"\x80xyz", "\x80x"},              // a stray continuation byte counts as a 2-byte lead
      {"\xFFxyzw", "\xFFxyz"},
  };
  for (const auto& [text, first] : cases) EXPECT_EQ(getFirstCharacter(text), first) << text;
}

}  // namespace
