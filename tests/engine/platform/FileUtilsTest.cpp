// FileUtilsTest.cpp: search-path order with each path once, full paths, atomic writes and directories.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;
using engine::FileUtils;

namespace {

// Checks file lookup, reading, writing and directory handling of the FileUtils singleton against
// real files in a temporary directory. This helper puts files in place with the standard library,
// creating parent directories first, so that lookups are tested apart from the class's own
// writing. The fixture makes a temporary root and fetches the singleton before each test, and
// resets the engine afterwards because search paths and the writable path are shared state. Tests
// that expect failures silence the log around them and turn it on again.
void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = testing_support::makeTempDir("fileutils");
    ASSERT_FALSE(root.empty());
    files = FileUtils::getInstance();
  }
  void TearDown() override { testing_support::resetEngine(); }

  std::string root;
  FileUtils* files = nullptr;
};

TEST_F(FileUtilsTest, FirstSearchPathWithTheFileWins) {
  writeFile(fs::path(root) / "a/shared.txt", "from a");
  writeFile(fs::path(root) / "b/shared.txt", "from b");
  writeFile(fs::path(root) / "b/only-b.txt", "only b");
  fs::create_directories(fs::path(root) / "b/sub");
  // The first entry does not exist and is passed over without stopping the search. "shared.txt" is
  // in both a and b and comes from a, which is listed earlier.
  files->setSearchPaths({root + "/missing", root + "/a", root + "/b"});

  EXPECT_EQ(files->getStringFromFile("shared.txt"), "from a");
  EXPECT_EQ(files->getStringFromFile("only-b.txt"), "only b");
  EXPECT_EQ(files->fullPathForFilename("only-b.txt"), root + "/b/only-b.txt");
  EXPECT_TRUE(files->isDirectoryExist("sub"));
  // A directory found through the search paths does not count as a file.
  EXPECT_FALSE(files->isFileExist("sub"));

  // The name was already looked up once and found in a. After b moves to the front the same name
  // must give b's file, so an earlier answer may not be reused.
  files->addSearchPath(root + "/b", true);
  EXPECT_EQ(files->getStringFromFile("shared.txt"), "from b");
}

TEST_F(FileUtilsTest, AddingAPathAlreadyPresentKeepsItOnce) {
  const std::string a = root + "/a", b = root + "/b", c = root + "/c";
  files->setSearchPaths({a, b});
  for (int play = 0; play < 3; ++play) files->addSearchPath(c);  // a play adds its skin directory every time
  EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{a, b, c}));
  files->addSearchPath(a);  // at the end: stays first
  EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{a, b, c}));
  files->addSearchPath(c, true);  // in front: moves there
  EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{c, a, b}));
}

TEST_F(FileUtilsTest, LookupOfAbsoluteAndMissingNames) {
  // The length is given because the text begins with a zero byte; without it the string would end
  // there and be empty.
  writeFile(fs::path(root) / "x.bin", std::string("\0\1\2", 3));
  // The file is not below this path, so the absolute name has to work without the search paths,
  // while the bare name "x.bin" has to fail.
  files->setSearchPaths({root + "/elsewhere"});
  EXPECT_EQ(files->fullPathForFilename(root + "/x.bin"), root + "/x.bin");
  EXPECT_EQ(files->getDataFromFile(root + "/x.bin"), (std::vector<uint8_t>{0, 1, 2}));

  engine::setLogQuiet(true);
  EXPECT_EQ(files->fullPathForFilename("x.bin"), "");
  EXPECT_EQ(files->fullPathForFilename(root + "/nope"), "");
  EXPECT_TRUE(files->getDataFromFile("nope").empty());
  EXPECT_EQ(files->getStringFromFile(""), "");
  engine::setLogQuiet(false);
}

TEST_F(FileUtilsTest, AtomicWriteReplacesAndLeavesNoTemporary) {
  std::string target = root + "/out/data.bin";
  ASSERT_TRUE(files->createDirectory(root + "/out"));
  ASSERT_TRUE(files->writeStringToFile("old contents", target));
  // Five bytes replace twelve, so a leftover tail of the old contents would show. The zero and
  // 0xff show that the data is written as raw bytes and not as text.
  std::vector<uint8_t> bytes{'n', 'e', 'w', 0, 0xff};
  ASSERT_TRUE(files->writeDataToFile(bytes, target));
  EXPECT_EQ(files->getDataFromFile(target), bytes);

  std::vector<std::string> names;
  // Lists the directory itself, so a temporary file left beside the target would appear as a
  // second name.
  for (const auto& e : fs::directory_iterator(root + "/out")) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"data.bin"});
}

TEST_F(FileUtilsTest, FailedWritesLeaveNothingBehind) {
  engine::setLogQuiet(true);
  EXPECT_FALSE(files->writeStringToFile("x", root + "/no-such-dir/file.txt"));
  // The trailing slash leaves no file name to write to.
  EXPECT_FALSE(files->writeStringToFile("x", root + "/"));
  // A directory in the way: the rename fails and the temporary is cleaned up.
  fs::create_directories(root + "/busy/child");
  EXPECT_FALSE(files->writeStringToFile("x", root + "/busy"));
  engine::setLogQuiet(false);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(root)) names.push_back(e.path().filename());
  // The listing shows that the temporary is gone and also that the missing parent directory was
  // not created by the failed write.
  EXPECT_EQ(names, std::vector<std::string>{"busy"});
}

TEST_F(FileUtilsTest, DirectoriesAreMadeWithParentsAndRemovedWithContents) {
  std::string deep = root + "/one/two/three";
  EXPECT_TRUE(files->createDirectory(deep));
  EXPECT_TRUE(files->createDirectory(deep));  // already there
  writeFile(fs::path(deep) / "f.txt", "x");
  EXPECT_TRUE(files->removeDirectory(root + "/one"));
  EXPECT_FALSE(fs::exists(root + "/one"));
  // Removing a directory that does not exist counts as success, so callers need not check first.
  EXPECT_TRUE(files->removeDirectory(root + "/one"));  // gone already

  writeFile(fs::path(root) / "plain", "x");
  engine::setLogQuiet(true);
  EXPECT_FALSE(files->createDirectory(root + "/plain/sub"));  // a file in the way
  engine::setLogQuiet(false);
  EXPECT_TRUE(files->removeFile(root + "/plain"));
  EXPECT_FALSE(fs::exists(root + "/plain"));
}

TEST_F(FileUtilsTest, WritablePathEndsInSlash) {
  std::string saved = files->getWritablePath();
  EXPECT_EQ(saved.back(), '/');
  files->setWritablePath(root + "/data");
  // The path was given without a slash. It is added so that callers can append a file name
  // directly.
  EXPECT_EQ(files->getWritablePath(), root + "/data/");
  files->setWritablePath(saved);
}

// A file stored under a relative writable directory is read back through the search
// paths, which would otherwise look for the relative name below each resource root.
TEST_F(FileUtilsTest, ARelativeWritablePathIsResolvedOnceSoItsFilesAreFound) {
  const std::string saved = files->getWritablePath();
  // Expresses the temporary directory relative to the working directory, which can take several
  // ".." steps.
  const fs::path relative = fs::relative(root + "/data", fs::current_path());
  ASSERT_TRUE(relative.is_relative());
  files->setWritablePath(relative.string());
  // The expected value is a plain join of the two paths, so any ".." parts stay in it and are not
  // folded away.
  EXPECT_EQ(files->getWritablePath(), (fs::current_path() / relative).string() + "/");
  // The resource root does not hold the file. The read below succeeds because the writable path is
  // absolute by then and the search paths are not needed.
  files->setSearchPaths({root + "/res"});
  ASSERT_TRUE(files->createDirectory(files->getWritablePath() + "music"));
  ASSERT_TRUE(files->writeStringToFile("stored", files->getWritablePath() + "music/a.ogg"));
  EXPECT_EQ(files->getStringFromFile(files->getWritablePath() + "music/a.ogg"), "stored");
  files->setWritablePath(saved);
}

}  // namespace
