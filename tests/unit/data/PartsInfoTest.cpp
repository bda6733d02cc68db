// PartsInfoTest.cpp: the parts, themes and skin file list, and missing or malformed files.
#include <fstream>
#include <vector>

#include "unit/data/DataTestEnv.h"

namespace {

// Reduces a list to its ids, so that a single comparison covers both content and order.
std::vector<int> ids(const std::vector<const parts_info_t*>& list) {
  std::vector<int> out;
  for (const auto* p : list) out.push_back(p->id);
  return out;
}

class PartsInfoTest : public DataTestEnv {
 protected:
  static PartsInfo* parts() { return PartsInfo::getInstance(); }

  // Resources of our own in the temp dir instead of the fixture.
  void useResources(const std::vector<std::pair<std::string, std::string>>& files) {
    const std::string root = dir + "/res/";
    for (const auto& [path, text] : files) {
      const std::string full = root + path;
      // The folder is made first, as ofstream creates a file but not the directories above it.
      engine::FileUtils::getInstance()->createDirectory(full.substr(0, full.rfind('/')));
      // The stream is a temporary, closed at the end of the statement, so the file is complete
      // before anything reads it.
      std::ofstream(full, std::ios::binary) << text;
    }
    // Replaces the search paths instead of adding to them, which puts the fixture out of reach.
    // The tests call this before they first touch PartsInfo.
    engine::FileUtils::getInstance()->setSearchPaths({root});
  }
};

TEST_F(PartsInfoTest, ReadsTheFixture) {
  const parts_info_t* seven = parts()->getInfo(7);
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(seven->theme, "cool");  // the first of the two with id 7
  EXPECT_EQ(seven->parts_type, "note");
  EXPECT_EQ(seven->disp_name, "Cool note");
  EXPECT_EQ(seven->creator, "them");
  EXPECT_EQ(seven->priority, 5);
  EXPECT_EQ(parts()->getInfo(99), nullptr);

  const parts_info_t* se = parts()->getInfo("standard", "judge_se");
  ASSERT_NE(se, nullptr);
  EXPECT_EQ(se->id, 4);  // file order, not priority
  EXPECT_EQ(parts()->getInfo("standard", "telop"), nullptr);
  // Theme names are matched with their case: "Standard" does not find "standard".
  EXPECT_EQ(parts()->getInfo("Standard", "note"), nullptr);

  EXPECT_EQ(ids(parts()->getListByPartsType("note")), (std::vector<int>{7, 8, 1}));
  // The lists have an order of their own: 4 comes last here, although the look-up by theme and
  // type above returns it as the first match in the file.
  EXPECT_EQ(ids(parts()->getListByPartsType("judge_se")), (std::vector<int>{11, 10, 4}));
  EXPECT_EQ(ids(parts()->getListByTheme("cool")), (std::vector<int>{9, 10, 7, 8}));
  EXPECT_TRUE(parts()->getListByTheme("dup").empty());

  std::vector<std::string> themeNames;
  for (const auto& [name, theme] : parts()->getThemeMap()) themeNames.push_back(name);
  // Names sort by byte value, so the capital "Z" comes before the small letters.
  EXPECT_EQ(themeNames, (std::vector<std::string>{"Zeta", "cool", "standard"}));
  const parts_theme_info_t& standard = parts()->getThemeMap().at("standard");
  // Duplicates are treated in opposite ways: the first part with an id wins, but the last theme
  // with a name does.
  EXPECT_EQ(standard.id, 3);  // the later of the two
  EXPECT_EQ(standard.priority, 1);
  EXPECT_EQ(standard.disp_name, "Standard");

  EXPECT_EQ(parts()->getSkinFileList(),
            (std::vector<std::string>{"parts/skin/standard/res/note/note.csb", "parts/skin/cool/res/road/road.png"}));
}

// The path is built from the theme and the part type: part 1 is the standard note, hence
// "standard/note.png". A theme uses the fixed name "theme.png", and a null part gives "" so that
// callers need no check of their own.
TEST_F(PartsInfoTest, ThumbnailPaths) {
  EXPECT_EQ(PartsInfo::getPartsThumbnail(parts()->getInfo(1)), "parts/thumbnail/standard/note.png");
  EXPECT_EQ(PartsInfo::getThemeThumbnail("cool"), "parts/thumbnail/cool/theme.png");
  EXPECT_EQ(PartsInfo::getPartsThumbnail(nullptr), "");
}

// With no files at all the look-ups still answer, with null or an empty container.
TEST_F(PartsInfoTest, MissingFilesLeaveEmptyTables) {
  useResources({});
  EXPECT_EQ(parts()->getInfo(1), nullptr);
  EXPECT_TRUE(parts()->getThemeMap().empty());
  EXPECT_TRUE(parts()->getSkinFileList().empty());
  EXPECT_TRUE(parts()->getListByPartsType("note").empty());
}

TEST_F(PartsInfoTest, AMalformedFileDoesNotStopTheOthers) {
  // Each file fails in its own way: the theme text is not complete JSON, the skin list has an
  // object where a list is expected, and the parts file is valid JSON with mistyped members. The
  // first two give empty tables, and the third is still read record by record.
  useResources({
      {PartsInfo::THEME_FILE, R"({"data": [{"id": 1, "theme": "standard")"},  // cut short
      {PartsInfo::PARTS_FILE, R"({"data": [{"id": "2", "priority": 1.5, "theme": 3, "parts_type": "note"},
                                           7, {"id": 4, "parts_type": "road"}]})"},
      {PartsInfo::SKIN_FILE_LIST, R"({"files": {"a": "b"}})"},
  });
  EXPECT_TRUE(parts()->getThemeMap().empty());
  EXPECT_TRUE(parts()->getSkinFileList().empty());
  // Mistyped members read as 0 or "": the first part has id 0, the bare 7 is a
  // second id 0 and dropped.
  const parts_info_t* first = parts()->getInfo(0);
  ASSERT_NE(first, nullptr);
  // 1.5 is not cut to 1: a number with a fraction counts as mistyped and reads as 0.
  EXPECT_EQ(first->priority, 0);
  EXPECT_EQ(first->theme, "");
  EXPECT_EQ(first->parts_type, "note");
  ASSERT_NE(parts()->getInfo(4), nullptr);
  EXPECT_EQ(ids(parts()->getListByPartsType("road")), (std::vector<int>{4}));
}

TEST_F(PartsInfoTest, AddedRecordsFollowTheFirstIdAndLastThemeRules) {
  useResources({});
  parts_info_t p;
  p.id = 3;
  p.disp_name = "first";
  parts()->addPartsInfo(&p);
  const parts_info_t* stored = parts()->getInfo(3);
  // Changing p after the call is harmless because addPartsInfo stored a copy; the stored name
  // stays "first".
  p.disp_name = "second";
  parts()->addPartsInfo(&p);
  // 2900 more records make the container grow far past its first size, so a pointer taken earlier
  // would go stale if growing moved the records.
  for (int id = 100; id < 3000; ++id) {
    p.id = id;
    parts()->addPartsInfo(&p);
  }
  EXPECT_EQ(parts()->getInfo(3), stored);  // records never move
  EXPECT_EQ(stored->disp_name, "first");

  parts_theme_info_t t;
  t.theme = "x";
  t.id = 1;
  parts()->addPartsThemeInfo(&t);
  t.id = 2;
  parts()->addPartsThemeInfo(&t);
  EXPECT_EQ(parts()->getThemeMap().at("x").id, 2);
}

}  // namespace
