// KeyValueStoreTest.cpp: values surviving a reopen, literal keys, type mixing, damaged files,
// a disk that takes no writes.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <fstream>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;

namespace {

// Drives KeyValueStore through open, write, flush, close and reopen on real files in a temp
// directory, and checks what a later open reads back. The fixture hands each test a closed store
// and a path where no file exists yet, so a test can plant or damage the file before it opens it.
// A damaged store shows up as a neighbour file with .broken- in its name, which brokenFiles lists.
// The last test does without the fixture and follows the shared instance to its default file.
class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testing_support::makeTempDir("kvstore");
    ASSERT_FALSE(dir.empty());
    path = dir + "/store.db";
    freshStore();
  }
  void TearDown() override { testing_support::resetEngine(); }

  // The engine's store as a new run starts it, closed.
  void freshStore() {
    // The reset comes first because it closes the store left by an earlier run; the writable path
    // must be in place before getInstance, which opens the default file there.
    testing_support::resetEngine();
    // The shared instance opens korumeli.db in the writable directory: keep it in the temp dir.
    engine::FileUtils::getInstance()->setWritablePath(dir + "/default");
    store = KeyValueStore::getInstance();
    // getInstance hands back an open store. Closing it lets a test open its own path, or check how
    // a closed store answers.
    store->close();
  }

  // Looks at the top level of dir and does not descend, so the default store's subfolder adds no
  // names. The order is whatever the directory gives, hence the tests check the count before they
  // use an element.
  std::vector<std::string> brokenFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
      std::string name = e.path().filename();
      if (name.find(".broken-") != std::string::npos) names.push_back(name);
    }
    return names;
  }

  std::string dir;
  std::string path;
  KeyValueStore* store = nullptr;
};

TEST_F(KeyValueStoreTest, ValuesSurviveCloseAndReopen) {
  ASSERT_TRUE(store->open(path));
  store->setIntegerForKey("ps_speed", 42);
  store->setIntegerForKey("negative", -7);
  store->setStringForKey("user", "名前 with \"quotes\"");
  store->setStringForKey("gone", "x");
  store->deleteValueForKey("gone");
  store->flush();
  store->setIntegerForKey("ps_speed", 43);  // unflushed: committed by close
  store->close();

  ASSERT_TRUE(store->open(path));
  EXPECT_EQ(store->getIntegerForKey("ps_speed"), 43);
  EXPECT_EQ(store->getIntegerForKey("negative"), -7);
  EXPECT_EQ(store->getStringForKey("user"), "名前 with \"quotes\"");
  EXPECT_EQ(store->getStringForKey("gone", "default"), "default");
  EXPECT_EQ(store->getIntegerForKey("missing", 5), 5);
}

TEST_F(KeyValueStoreTest, FlushedWritesAreOnDiskForAnotherConnection) {
  ASSERT_TRUE(store->open(path));
  store->setStringForKey("music/abc.zip", "hash1");
  store->flush();
  // A second handle sees committed data only, as a restarted process would.
  freshStore();
  ASSERT_TRUE(store->open(path));
  EXPECT_EQ(store->getStringForKey("music/abc.zip"), "hash1");
}

TEST_F(KeyValueStoreTest, KeysAndValuesAreStoredLiterally) {
  ASSERT_TRUE(store->open(path));
  // The six keys get the values 1 to 6. Quotes, SQL fragments, format signs and the empty string
  // must each stay a separate key, or a later write would overwrite an earlier number and the
  // second loop would see it.
  const char* keys[] = {"a'b", "x\"); DROP TABLE kv; --", "' OR '1'='1", "%s%n", "", "key with spaces"};
  int n = 0;
  for (const char* key : keys) store->setIntegerForKey(key, ++n);
  // The length 3 is given because a std::string built from the bare literal would stop at the NUL
  // and hold just "a".
  store->setStringForKey("nul", std::string("a\0b", 3));
  store->flush();
  n = 0;
  for (const char* key : keys) EXPECT_EQ(store->getIntegerForKey(key), ++n) << key;
  EXPECT_EQ(store->getIntegerForKey("a"), 0);  // no pattern matching on keys
  EXPECT_EQ(store->getStringForKey("nul"), std::string("a\0b", 3));
}

TEST_F(KeyValueStoreTest, ReadingTheOtherTypeConvertsOnlyExactNumbers) {
  ASSERT_TRUE(store->open(path));
  store->setIntegerForKey("int", -120);
  EXPECT_EQ(store->getStringForKey("int"), "-120");

  struct Case { const char* text; int expected; };
  // 99 is the caller's default and marks text that is not wholly a number. " 5" and "12abc" would
  // pass a lenient parser such as strtol, and 99999999999 is a number but does not fit a 32-bit
  // int.
  const Case cases[] = {{"17", 17}, {"-3", -3}, {"", 99}, {"12abc", 99}, {" 5", 99},
                        {"3.5", 99}, {"99999999999", 99}, {"abc", 99}};
  for (const auto& c : cases) {
    store->setStringForKey("text", c.text);
    EXPECT_EQ(store->getIntegerForKey("text", 99), c.expected) << '"' << c.text << '"';
  }
}

TEST_F(KeyValueStoreTest, NullKeysAndAClosedStoreAreHarmless) {
  EXPECT_EQ(store->getIntegerForKey("k", 3), 3);  // nothing open
  engine::setLogQuiet(true);
  // A write with nothing open is dropped: the call must return normally, and the log is silenced
  // just around it.
  store->setIntegerForKey("k", 1);
  engine::setLogQuiet(false);
  store->flush();
  ASSERT_TRUE(store->open(path));
  store->setIntegerForKey(nullptr, 1);
  store->setStringForKey(nullptr, "x");
  store->deleteValueForKey(nullptr);
  EXPECT_EQ(store->getIntegerForKey(nullptr, 4), 4);
  EXPECT_EQ(store->getStringForKey(nullptr, "d"), "d");
}

TEST_F(KeyValueStoreTest, GarbageFileIsMovedAsideAndAFreshStoreWorks) {
  // The temporary stream is destroyed at the end of the statement, which puts the text on disk
  // before open reads it.
  std::ofstream(path) << "this is not a database, just some text the player's disk ended up with\n";
  engine::setLogQuiet(true);
  ASSERT_TRUE(store->open(path));
  engine::setLogQuiet(false);
  store->setIntegerForKey("fresh", 1);
  store->flush();
  EXPECT_EQ(store->getIntegerForKey("fresh"), 1);

  auto broken = brokenFiles();
  ASSERT_EQ(broken.size(), 1u);
  std::ifstream aside(dir + "/" + broken[0]);
  std::string firstLine;
  std::getline(aside, firstLine);
  EXPECT_EQ(firstLine.rfind("this is not a database", 0), 0u);  // kept, not deleted
}

TEST_F(KeyValueStoreTest, DatabaseWithDamagedPagesIsMovedAside) {
  ASSERT_TRUE(store->open(path));
  // 2000 values of 100 bytes make at least 200,000 bytes, so the file reaches well beyond the
  // stretch overwritten below.
  for (int i = 0; i < 2000; ++i) store->setStringForKey(("key" + std::to_string(i)).c_str(), std::string(100, 'v'));
  store->close();
  // Overwrite a run of b-tree pages past the header: a valid SQLite file, damaged inside.
  {
    // Opening with in as well as out keeps the existing content; out alone would truncate the file
    // and leave no database to damage.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // Junk starts at byte 12288 and runs for 16384 bytes, up to 28672. The header at the start
    // stays whole, so the damage has to be found by looking further than the file's signature.
    f.seekp(4096 * 3);
    std::string junk(4096 * 4, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  engine::setLogQuiet(true);
  ASSERT_TRUE(store->open(path));
  engine::setLogQuiet(false);
  EXPECT_EQ(brokenFiles().size(), 1u);
  // The replacement starts empty: values from the damaged file are not carried over, even those on
  // pages that were not hit.
  EXPECT_EQ(store->getStringForKey("key5", "none"), "none");
  store->setIntegerForKey("after", 2);
  EXPECT_EQ(store->getIntegerForKey("after"), 2);
}

TEST_F(KeyValueStoreTest, UnreachableFileFailsWithoutMovingAnything) {
  engine::setLogQuiet(true);
  // The parent folders do not exist, so no file can be made. That is a failed open, not a damaged
  // store, and must not set anything aside.
  EXPECT_FALSE(store->open(dir + "/no/such/dir/store.db"));
  engine::setLogQuiet(false);
  EXPECT_TRUE(brokenFiles().empty());
  EXPECT_EQ(store->getIntegerForKey("k", 8), 8);
}

// While it lives, no file of this process can grow (writes fail with EFBIG, SIGXFSZ
// ignored), as on a full disk: the shared-memory index and the log cannot be written.
class NoFileGrowth {
 public:
  NoFileGrowth() {
    getrlimit(RLIMIT_FSIZE, &_saved);
    // The signal is ignored before the limit drops, since SIGXFSZ by default ends the process at
    // the first write that would grow a file.
    _handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = _saved;
    // Lowering the soft limit alone leaves the hard one as it was, so the destructor may raise it
    // again without privileges.
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~NoFileGrowth() {
    // Undone in reverse: the limit goes up while the signal is still ignored, then the old handler
    // returns.
    setrlimit(RLIMIT_FSIZE, &_saved);
    std::signal(SIGXFSZ, _handler);
  }

 private:
  rlimit _saved{};
  void (*_handler)(int) = SIG_DFL;
};

TEST_F(KeyValueStoreTest, ADiskThatTakesNoWritesKeepsTheStoreReadableAndNothingMovedAside) {
  ASSERT_TRUE(store->open(path));
  store->setStringForKey("101_1", "900000/7/0");
  store->close();

  // Results are carried out of the block and checked afterwards, because under the limit a failure
  // report sent to a file could not be written either.
  bool opened = false;
  std::string read;
  engine::setLogQuiet(true);
  {
    NoFileGrowth full;
    opened = store->open(path);
    read = store->getStringForKey("101_1");
    store->setStringForKey("101_1", "950000/8/1");
    store->flush();
    // The close belongs inside the block: the pending write gets its last chance to be committed
    // while the disk still refuses it.
    store->close();
  }
  engine::setLogQuiet(false);
  EXPECT_TRUE(opened);
  EXPECT_EQ(read, "900000/7/0");
  EXPECT_TRUE(brokenFiles().empty());

  // With room again the store works as before: the failed write is gone, a new one stays.
  ASSERT_TRUE(store->open(path));
  EXPECT_EQ(store->getStringForKey("101_1"), "900000/7/0");
  store->setStringForKey("101_1", "950000/8/1");
  store->close();
  ASSERT_TRUE(store->open(path));
  EXPECT_EQ(store->getStringForKey("101_1"), "950000/8/1");
  EXPECT_TRUE(brokenFiles().empty());
}

TEST(KeyValueStoreInstance, OpensKorumeliDbInTheWritableDirectory) {
  // The nested folder is not made by the test, so the store can open only if the engine creates it
  // on the way.
  std::string dir = testing_support::makeTempDir("kvstore-default") + "/nested";
  engine::FileUtils::getInstance()->setWritablePath(dir);
  KeyValueStore* store = KeyValueStore::getInstance();
  ASSERT_TRUE(store->isOpen());
  store->setIntegerForKey("k", 9);
  testing_support::resetEngine();  // closes the store: a later run opens it again
  EXPECT_TRUE(fs::exists(dir + "/korumeli.db"));
  // The path is set again after the reset and before getInstance, the same order freshStore keeps.
  engine::FileUtils::getInstance()->setWritablePath(dir);
  EXPECT_EQ(KeyValueStore::getInstance()->getIntegerForKey("k"), 9);
  testing_support::resetEngine();
}

}  // namespace
