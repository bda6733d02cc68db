// AssetBatchWriterTest.cpp: files written off the main thread, records in batches, and
// never a record ahead of its whole file.
#include "PlatformTestFixture.h"
#include "base/MainThreadQueue.h"
#include "platform/AssetBatchWriter.h"
#include "platform/AssetsManager.h"
#include "platform/NativeBridge.h"
#include "platform/NativeBridgeDesktop.h"
#include "platform/Utils.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The desktop bridge, noting which files were kept out of backups.
class BackupNotingBridge : public NativeBridgeDesktop {
 public:
  void excludeBackupFile(const std::string& path) override { excluded.insert(path); }
  std::set<std::string> excluded;
};

class AssetBatchWriterTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    engine::MainThreadQueue::getInstance().drain();
  }
  void TearDown() override {
    NativeBridge::setInstance(nullptr);  // also when a test stopped before its own reset
    AssetsManager::releaseInstance();
    PlatformTest::TearDown();
  }

  // Drains until done holds (a safety limit only stops a hung test), checking after every
  // drain that each stored record has its whole file.
  template <class Done>
  bool drainUntil(Done done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < limit) {
      engine::MainThreadQueue::getInstance().drain();
      for (const auto& [path, content] : files) {
        if (engine::KeyValueStore::getInstance()->getStringForKey(path.c_str(), "none") == "none") continue;
        EXPECT_EQ(readFile(Utils::getAssetFileName(path)), content) << "recorded ahead of its file: " << path;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  bool isRecorded(const std::string& path) { return AssetsManager::getInstance()->isExistAssetFile(path, ""); }
  size_t recordedCount() {
    size_t n = 0;
    for (const auto& entry : files) n += isRecorded(entry.first);
    return n;
  }
  void add(AssetBatchWriter& writer, const std::string& path, size_t size) {
    std::string content(size, static_cast<char>('a' + files.size() % 26));
    content += path;  // no two files alike
    files[path] = content;
    writer.add(path, std::vector<uint8_t>(content.begin(), content.end()), "");
  }

  std::map<std::string, std::string> files;  // what was added: path -> content
};

TEST_F(AssetBatchWriterTest, EveryFileIsWrittenWholeAndRecordedBeforeDone) {
  BackupNotingBridge bridge;
  NativeBridge::setInstance(&bridge);
  std::optional<size_t> recorded;
  {
    AssetBatchWriter writer;
    // More than two batches' worth, of a few sizes, in three folders.
    for (int i = 0; i < 150; ++i) {
      const char* folder = i % 3 == 0 ? "artist-image/" : i % 3 == 1 ? "music-image/" : "music/";
      add(writer, folder + std::to_string(i) + ".bin", static_cast<size_t>(i % 7) * 40000);
    }
    writer.finish([&](size_t count, const std::vector<std::string>& failed) {
      recorded = count;
      EXPECT_TRUE(failed.empty());
    });
    EXPECT_FALSE(recorded);  // only in a drain
    ASSERT_TRUE(drainUntil([&] { return recorded.has_value(); }));
  }
  EXPECT_EQ(*recorded, 150u);
  EXPECT_EQ(recordedCount(), 150u);
  NativeBridge::setInstance(nullptr);
  std::set<std::string> written;
  for (const auto& entry : files) written.insert(Utils::getAssetFileName(entry.first));
  EXPECT_EQ(bridge.excluded, written);  // every file kept out of backups, as any downloaded file
  for (const auto& entry : fs::recursive_directory_iterator(Utils::getWritableDirectory())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

TEST_F(AssetBatchWriterTest, ABatchIsRecordedWhenFullOrWhenItsTimeIsUpWithoutWaitingForFinish) {
  AssetBatchWriter writer;
  for (size_t i = 0; i < AssetBatchWriter::BATCH_FILES; ++i) add(writer, "music/full-" + std::to_string(i), 100);
  EXPECT_TRUE(drainUntil([&] { return recordedCount() == AssetBatchWriter::BATCH_FILES; }));

  add(writer, "music/alone", 100);  // a batch of one closes on its interval
  EXPECT_TRUE(drainUntil([&] { return isRecorded("music/alone"); }));
}

TEST_F(AssetBatchWriterTest, AFailedWriteIsNotRecordedAndTheOthersAre) {
  makeFile(Utils::getWritableDirectory() + "music-image", "a file where the folder should be");
  std::optional<size_t> recorded;
  std::vector<std::string> failed;
  AssetBatchWriter writer;
  add(writer, "music-image/blocked.jpg", 100);
  add(writer, "music/fine.ogg", 100);
  writer.add("../outside.jpg", {'x'}, "");  // refused outright
  writer.finish([&](size_t count, const std::vector<std::string>& paths) {
    recorded = count;
    failed = paths;
  });
  ASSERT_TRUE(drainUntil([&] { return recorded.has_value(); }));
  EXPECT_EQ(*recorded, 1u);
  EXPECT_EQ(failed, std::vector<std::string>{"music-image/blocked.jpg"});
  EXPECT_TRUE(isRecorded("music/fine.ogg"));
  EXPECT_EQ(engine::KeyValueStore::getInstance()->getStringForKey("music-image/blocked.jpg", "none"), "none");
  EXPECT_FALSE(fs::exists(_writable + "outside.jpg"));
}

TEST_F(AssetBatchWriterTest, DestroyedMidWayItStopsAndLeavesNoRecordAheadOfItsFile) {
  bool done = false;
  {
    AssetBatchWriter writer;
    for (int i = 0; i < 300; ++i) add(writer, "music/" + std::to_string(i), 50000);
    writer.finish([&](size_t, const std::vector<std::string>&) { done = true; });
  }
  // Its threads are joined: what it posted before it stopped is stored, each record with
  // its whole file (drainUntil checks), and done has not run for a sync cut short.
  drainUntil([] { return engine::MainThreadQueue::getInstance().pending() == 0; });
  EXPECT_TRUE(!done || recordedCount() == files.size());
}

}  // namespace
