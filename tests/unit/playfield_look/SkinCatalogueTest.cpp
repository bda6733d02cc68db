// SkinCatalogueTest.cpp: the generated parts catalogue names both themes, every skin
// part type and both judge sound sets, and its file list matches the files written.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "base/Log.h"
#include "data/PartsInfo.h"
#include "layout/LayoutReader.h"
#include "platform/FileUtils.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"

namespace {

// Each name serves twice: as a key of the catalogue's theme map and as a directory under
// parts/se/.
const char* const kThemes[] = {"standard", "crystal"};
// "judge_se" is left out because the test handles it apart: it needs sound files on disk as well
// as an entry.
const char* const kTypes[] = {"note", "road", "gauge", "score", "combo", "button", "flytext", "bg",
                              "judge_effect", "bar", "judge_line", "telop"};

class SkinCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    // Paths are built by plain concatenation, so this must keep its trailing slash.
    resources = testing_support::buildPath("Resources/");
    // The skins come from the skin script, their jingles and the judge sounds from the content tool.
    if (!std::filesystem::exists(resources + "parts/skin/file_list.json") ||
        !std::filesystem::exists(resources + "parts/se/standard/perfect.ogg")) {
      // A skip here keeps the test body from running, but gtest still calls TearDown, which must
      // therefore cope with a half-done SetUp.
      GTEST_SKIP() << "the build has not generated its resources";
    }
    engine::FileUtils::getInstance()->setSearchPaths({resources});
  }
  void TearDown() override {
    // The catalogue is a singleton, so it is dropped here to keep one test's instance from
    // reaching the next.
    PartsInfo::releaseInstance();
    testing_support::resetEngine();
  }
  std::string resources;
};

}  // namespace

TEST_F(SkinCatalogue, BothThemesHaveEveryPartAndAJudgeSoundSet) {
  PartsInfo* parts = PartsInfo::getInstance();
  for (const char* theme : kThemes) EXPECT_EQ(parts->getThemeMap().count(theme), 1u) << theme;
  for (const char* theme : kThemes) {
    for (const char* type : kTypes) EXPECT_NE(parts->getInfo(theme, type), nullptr) << theme << " " << type;
    const parts_info_t* se = parts->getInfo(theme, "judge_se");
    ASSERT_NE(se, nullptr) << theme;
    // The files are looked up on disk, not through the catalogue: "standard" and "great" give
    // parts/se/standard/great.ogg.
    for (const char* grade : {"perfect", "great", "good"}) {
      EXPECT_TRUE(std::filesystem::exists(resources + "parts/se/" + theme + "/" + grade + ".ogg")) << theme << grade;
    }
  }
  // The settings' default judge sound set is part 1.
  ASSERT_NE(parts->getInfo(1), nullptr);
  EXPECT_EQ(parts->getInfo(1)->parts_type, "judge_se");
  EXPECT_EQ(parts->getInfo(1)->theme, "standard");
}

TEST_F(SkinCatalogue, FileListNamesExactlyTheSkinFilesAndEveryLayoutLoads) {
  // Begin and end come from two calls, which is valid only while both return the same container.
  // The set drops order and repeats, leaving names to compare.
  std::set<std::string> listed(PartsInfo::getInstance()->getSkinFileList().begin(),
                               PartsInfo::getInstance()->getSkinFileList().end());
  std::set<std::string> written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(resources + "parts/skin")) {
    // The list does not name itself, and directories are no entries.
    if (!entry.is_regular_file() || entry.path().filename() == "file_list.json") continue;
    // Listed names start at the resource root and use forward slashes, so the walked paths are
    // brought to the same form, such as parts/skin/..., on every platform.
    written.insert(std::filesystem::relative(entry.path(), resources).generic_string());
  }
  EXPECT_EQ(listed, written);
  engine::setLogQuiet(false);
  for (const std::string& file : listed) {
    if (file.ends_with(".csb")) {
      EXPECT_NE(engine::LayoutReader::createNode(file), nullptr) << file;
    }
  }
  // These layouts lie outside parts/skin, so the loop over the list does not reach them.
  for (const char* screen : {"res/game/game.csb", "res/loading/loading.csb", "res/loading/loadingCircle.csb"}) {
    EXPECT_NE(engine::LayoutReader::createNode(screen), nullptr) << screen;
  }
}
