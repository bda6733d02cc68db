// UtilsFilesTest.cpp: the asset directory, safe asset writes, copies and cache records.
#include "PlatformTestFixture.h"
#include "platform/AssetsManager.h"
#include "platform/Utils.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using UtilsFiles = PlatformTest;

// Gives the text's bytes as the vector type the write calls take, with no terminating NUL added.
std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Counts regular files at any depth; directories themselves are not counted. A directory that does
// not exist sets ec when the iterator is built, the loop never starts and the count is 0, so
// callers need not check for the directory first.
size_t fileCount(const std::string& dir) {
  size_t n = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_regular_file()) ++n;
  }
  return n;
}

// The first path has no slash at its end and the second has one. Both must come out with a single
// separator before the folder, so neither "plainkorumeli" nor a double slash can appear in an
// asset name.
TEST_F(UtilsFiles, AssetDirectoryIsWritableDirectoryPlusFolder) {
  engine::FileUtils::getInstance()->setWritablePath(_root + "/plain");
  EXPECT_EQ(Utils::getWritableDirectory(), _root + "/plain/korumeli/");
  engine::FileUtils::getInstance()->setWritablePath(_writable);
  EXPECT_EQ(Utils::getWritableDirectory(), _writable + "korumeli/");
  EXPECT_EQ(Utils::getTemporaryDirectory(), _writable + "korumeli/tmp/");
  EXPECT_EQ(Utils::getAssetFileName("music/a.zip"), _writable + "korumeli/music/a.zip");
}

TEST_F(UtilsFiles, WriteCreatesFoldersAndReplacesWholeFile) {
  EXPECT_FALSE(Utils::isAssetFileExist("music/abc.zip"));
  const auto first = bytes("first version, longer");
  ASSERT_TRUE(Utils::writeAssetFile("music/abc.zip", &first));
  EXPECT_TRUE(fs::is_directory(_writable + "korumeli/music"));
  EXPECT_TRUE(Utils::isAssetFileExist("music/abc.zip"));

  // The new text has 6 bytes and the old one 21. Writing over the old file without cutting it
  // would read back as "secondversion, longer", which the next comparison would catch.
  const auto second = bytes("second");
  ASSERT_TRUE(Utils::writeAssetFile("music/abc.zip", &second));
  EXPECT_EQ(readFile(Utils::getAssetFileName("music/abc.zip")), "second");
  EXPECT_EQ(fileCount(_writable + "korumeli/music"), 1u);  // no temporary left behind
  EXPECT_FALSE(Utils::writeAssetFile("music/x.zip", nullptr));
}

TEST_F(UtilsFiles, WriteRefusesPathsLeavingTheAssetDirectory) {
  const auto data = bytes("x");
  // The NUL entry needs its explicit length of 3: built from the bare literal it would stop at
  // "a", an acceptable name. "music/.." climbs only as far as the asset directory itself and is
  // still refused, because it names no file.
  const std::string refused[] = {"",        "/tmp/evil",   "../evil",   "music/../../evil", "music/..",
                                 "..",      "a\\..\\evil", "music/",    std::string("a\0b", 3)};
  for (const auto& path : refused) {
    EXPECT_FALSE(Utils::writeAssetFile(path, &data)) << path;
  }
  // An absolute path joined to the asset directory would land inside it, so the count covers
  // "/tmp/evil". The climbing entries would land in the writable directory or above it, which the
  // two checks after this cover.
  EXPECT_EQ(fileCount(_writable + "korumeli"), 0u);
  EXPECT_FALSE(fs::exists(_writable + "evil"));
  EXPECT_FALSE(fs::exists(_root + "/evil"));
  EXPECT_TRUE(Utils::writeAssetFile("a..b/c..", &data));  // dots inside a name are fine
}

// The source is a full path outside the asset directory, while the destination is a name relative
// to it. That holds for copyDirectory and for copyFile.
TEST_F(UtilsFiles, CopyDirectorySkipsHiddenEntriesAndRecurses) {
  const std::string src = _root + "/skins";
  makeFile(src + "/judge/perfect.png", "P");
  makeFile(src + "/judge/deep/more.png", "M");
  makeFile(src + "/lane.png", "L");
  makeFile(src + "/.hidden", "H");
  makeFile(src + "/.git/config", "G");
  Utils::copyDirectory(src, "runtime/skins/a");
  const std::string dst = _writable + "korumeli/runtime/skins/a/";
  EXPECT_EQ(readFile(dst + "judge/perfect.png"), "P");
  EXPECT_EQ(readFile(dst + "judge/deep/more.png"), "M");
  EXPECT_EQ(readFile(dst + "lane.png"), "L");
  // Five files were made and three arrive. The file config has no leading dot of its own; it stays
  // behind because its folder .git is skipped whole.
  EXPECT_EQ(fileCount(dst), 3u);

  EXPECT_TRUE(Utils::copyFile(src + "/lane.png", "copied/lane.png"));
  EXPECT_EQ(readFile(_writable + "korumeli/copied/lane.png"), "L");
  EXPECT_FALSE(Utils::copyFile(src + "/missing.png", "copied/missing.png"));
  // A source that does not exist must not leave an empty destination folder.
  Utils::copyDirectory(_root + "/no-such-dir", "nothing");
  EXPECT_FALSE(fs::exists(_writable + "korumeli/nothing"));
}

// A file counts as current only if it is on disk and the store holds a record under its asset name
// that matches the given hash. The steps break one of these conditions at a time.
TEST_F(UtilsFiles, CacheRecordHoldsHashOnlyAfterSuccessfulWrite) {
  auto* assets = AssetsManager::getInstance();
  const auto data = bytes("jacket");
  EXPECT_FALSE(assets->isExistAssetFile("music-image/h.jpg", ""));
  ASSERT_TRUE(assets->writeAssetFile("music-image/h.jpg", &data, "md5-one"));
  EXPECT_TRUE(assets->isExistAssetFile("music-image/h.jpg", "md5-one"));
  EXPECT_FALSE(assets->isExistAssetFile("music-image/h.jpg", "md5-two"));
  // An empty hash does not mean "any version": the record made with "md5-one" fails to match it.
  EXPECT_FALSE(assets->isExistAssetFile("music-image/h.jpg", ""));

  // A refused write records nothing.
  EXPECT_FALSE(assets->writeAssetFile("../h.jpg", &data, "md5-one"));
  // The second argument is what the store returns for an absent key, so "none" shows that no
  // record was made.
  EXPECT_EQ(engine::KeyValueStore::getInstance()->getStringForKey("../h.jpg", "none"), "none");

  // A record without its file is not current.
  fs::remove(Utils::getAssetFileName("music-image/h.jpg"));
  EXPECT_FALSE(assets->isExistAssetFile("music-image/h.jpg", "md5-one"));

  // A file written without a hash (images) is current for the empty hash; the same file
  // without its record (a crash between the two) is not, and is downloaded again.
  ASSERT_TRUE(assets->writeAssetFile("artist-image/a.jpg", &data, ""));
  EXPECT_TRUE(assets->isExistAssetFile("artist-image/a.jpg", ""));
  // Utils writes the file alone, without the record that AssetsManager adds, which leaves the
  // state a crash between the two would leave.
  ASSERT_TRUE(Utils::writeAssetFile("artist-image/b.jpg", &data));
  EXPECT_FALSE(assets->isExistAssetFile("artist-image/b.jpg", ""));
  EXPECT_FALSE(assets->isExistAssetFile("artist-image/b.jpg", "-"));
  // A name with a NUL in it is not the file and the record that its first part names.
  EXPECT_FALSE(assets->isExistAssetFile(std::string("artist-image/a.jpg") + '\0' + "/../x", ""));
  // The manager is a singleton; releasing it keeps this instance from being carried into the next
  // test.
  AssetsManager::releaseInstance();
}

TEST_F(UtilsFiles, AForgottenFileLosesItsRecordAndItsFile) {
  auto* assets = AssetsManager::getInstance();
  const auto data = bytes("package");
  ASSERT_TRUE(assets->writeAssetFile("music/p.zip", &data, "md5-one"));
  ASSERT_TRUE(assets->writeAssetFile("music/q.zip", &data, "md5-two"));
  assets->forgetAssetFile("music/p.zip");
  EXPECT_FALSE(assets->isExistAssetFile("music/p.zip", "md5-one"));
  EXPECT_FALSE(Utils::isAssetFileExist("music/p.zip"));
  EXPECT_EQ(engine::KeyValueStore::getInstance()->getStringForKey("music/p.zip", "none"), "none");
  EXPECT_TRUE(assets->isExistAssetFile("music/q.zip", "md5-two"));  // others stay

  assets->forgetAssetFile("music/p.zip");  // already gone: nothing happens
  // This file lies one level above the asset directory, exactly where "../outside.zip" leads. Its
  // text surviving shows that forgetting a file obeys the same limits on paths as writing one.
  makeFile(_writable + "outside.zip", "keep");
  assets->forgetAssetFile("../outside.zip");
  EXPECT_EQ(readFile(_writable + "outside.zip"), "keep");
  AssetsManager::releaseInstance();
}

TEST_F(UtilsFiles, OnlyAnMd5ShapedHashIsCheckedAgainstTheBytes) {
  const auto abc = bytes("abc");
  // Only a hash of exactly 32 hex digits can make the check fail. Anything else passes, so true
  // means "not contradicted" and does not prove that the bytes were verified.
  const struct {
    const char* hash;
    bool matches;
  } cases[] = {
      {"900150983cd24fb0d6963f7d28e17f72", true},
      {"900150983CD24FB0D6963F7D28E17F72", true},   // either case
      {"900150983cd24fb0d6963f7d28e17f73", false},  // one digit off
      {"d41d8cd98f00b204e9800998ecf8427e", false},  // the digest of nothing
      {"", true},                                   // no digest given
      {"digest-1", true},                           // a version mark, not a digest
      {"900150983cd24fb0d6963f7d28e17f7", true},    // 31 digits: not an MD5
      {"900150983cd24fb0d6963f7d28e17fzz", true},   // not hex
  };
  for (const auto& c : cases) EXPECT_EQ(AssetsManager::matchesDigest(abc, c.hash), c.matches) << c.hash;
}

}  // namespace
