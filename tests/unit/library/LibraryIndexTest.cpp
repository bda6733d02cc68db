// LibraryIndexTest.cpp: the library's own database: ids that stay with their sets, rows
// that come back as written, removal, and what a crash or a damaged file leaves behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/Log.h"
#include "library/LibraryIndex.h"
#include "support/Process.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;
using library::FIRST_LOCAL_ID;
using library::LibraryIndex;
using library::library_music_t;

namespace {

class LibraryIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setLogQuiet(true);
    dataDir = testing_support::makeTempDir("library-index");
    ASSERT_TRUE(index.open(dataDir));
  }
  void TearDown() override { engine::setLogQuiet(false); }

  // A staged music of the set key with one file under "files/".
  LibraryIndex::staged_music_t stage(const std::string& setKey, const std::string& title = "Title") {
    LibraryIndex::staged_music_t staged;
    staged.stagedFolder = index.makeStagingFolder();
    fs::create_directories(staged.stagedFolder + "files/sub");
    std::ofstream(staged.stagedFolder + "files/sub/chart.osu") << "chart of " << setKey;
    std::ofstream(staged.stagedFolder + "jacket.jpg") << "jpeg";
    staged.music.setKey = setKey;
    staged.music.setDigest = setKey.substr(0, setKey.find('#'));
    staged.music.title = title;
    staged.music.charts = {{1, "osu", "sub/chart.osu", 0, "Easy", 3, 120}, {2, "osu", "sub/chart.osu", 1, "Hard", 9, 640}};
    return staged;
  }

  int32_t add(const std::string& setKey) {
    std::vector<LibraryIndex::staged_music_t> batch{stage(setKey)};
    std::string error;
    EXPECT_TRUE(index.addMusics(batch, &error)) << error;
    fs::remove_all(batch[0].stagedFolder);
    return batch[0].music.id;
  }

  std::string dataDir;
  LibraryIndex index;
};

}  // namespace

TEST_F(LibraryIndexTest, IdsStartAboveTheServersAndStayWithTheirSets) {
  const int32_t first = add("aaa#0");
  const int32_t second = add("bbb#0");
  EXPECT_EQ(first, FIRST_LOCAL_ID);
  EXPECT_EQ(second, FIRST_LOCAL_ID + 1);
  EXPECT_EQ(index.findSetKey("aaa#0"), first);

  // Removed and imported again, a set gets its id back (and the results stored under it);
  // a new set never takes a removed one's id.
  ASSERT_TRUE(index.removeMusic(first));
  EXPECT_FALSE(fs::exists(dataDir + "/library/" + std::to_string(first)));
  EXPECT_EQ(index.findSetKey("aaa#0"), 0);
  EXPECT_EQ(add("ccc#0"), FIRST_LOCAL_ID + 2);
  EXPECT_EQ(add("aaa#0"), first);

  index.close();
  ASSERT_TRUE(index.open(dataDir));
  EXPECT_EQ(index.findSetKey("bbb#0"), second);
  EXPECT_EQ(add("ddd#0"), FIRST_LOCAL_ID + 3);
  EXPECT_FALSE(index.removeMusic(12345));
}

TEST_F(LibraryIndexTest, RowsComeBackAsWrittenWithTheFilesInPlace) {
  std::vector<LibraryIndex::staged_music_t> batch{stage("set#0", "First [Easy / Hard]"), stage("set#1", "Second")};
  library_music_t& m = batch[0].music;
  m.titleReading = "ふぁーすと";
  m.artist = "Artist";
  m.artistReading = "あーてぃすと";
  m.bpm = "90-180";
  m.sourceName = "set.osz";
  m.audioFile = "song.mp3";
  m.previewMs = 12000;
  m.lengthMs = 95000;
  m.leadInMs = 1500;
  m.importedAtMs = 1700000000123;
  std::string error;
  ASSERT_TRUE(index.addMusics(batch, &error)) << error;

  const auto listed = index.listMusics();
  ASSERT_EQ(listed.size(), 2u);
  const library_music_t& got = listed[0];
  EXPECT_EQ(got.id, batch[0].music.id);
  EXPECT_EQ(got.setKey, "set#0");
  EXPECT_EQ(got.setDigest, "set");
  EXPECT_EQ(got.title, "First [Easy / Hard]");
  EXPECT_EQ(got.titleReading, "ふぁーすと");
  EXPECT_EQ(got.artistReading, "あーてぃすと");
  EXPECT_EQ(got.bpm, "90-180");
  EXPECT_EQ(got.sourceName, "set.osz");
  EXPECT_EQ(got.audioFile, "song.mp3");
  EXPECT_EQ(got.previewMs, 12000);
  EXPECT_EQ(got.lengthMs, 95000);
  EXPECT_EQ(got.leadInMs, 1500);
  EXPECT_EQ(got.importedAtMs, 1700000000123);
  ASSERT_EQ(got.charts.size(), 2u);
  EXPECT_EQ(got.chart(2)->difficultyName, "Hard");
  EXPECT_EQ(got.chart(2)->chartIndex, 1);
  EXPECT_EQ(got.chart(2)->noteCount, 640);
  EXPECT_EQ(got.folder, dataDir + "/library/" + std::to_string(got.id) + "/");
  EXPECT_TRUE(fs::exists(got.jacketFile));
  EXPECT_TRUE(fs::exists(got.filesFolder() + "sub/chart.osu"));
  EXPECT_TRUE(got.files.empty());  // the list leaves them out
  EXPECT_EQ(index.getMusic(got.id)->files, std::vector<std::string>{"sub/chart.osu"});
  EXPECT_EQ(index.findSet("set"), (std::vector<int32_t>{got.id, listed[1].id}));
  EXPECT_FALSE(index.getMusic(got.id + 100));
}

TEST_F(LibraryIndexTest, AFailedMoveIntoPlaceLeavesNoneOfTheBatch) {
  std::vector<LibraryIndex::staged_music_t> batch{stage("one#0"), stage("one#1")};
  fs::remove_all(batch[1].stagedFolder);  // the second cannot be moved
  std::string error;
  EXPECT_FALSE(index.addMusics(batch, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(index.listMusics().empty());
  EXPECT_FALSE(fs::exists(dataDir + "/library/" + std::to_string(batch[0].music.id)));
}

TEST_F(LibraryIndexTest, WhatACrashLeftIsClearedAtTheNextOpen) {
  const int32_t kept = add("kept#0");
  const int32_t lost = add("lost#0");
  // A crash after the commit and before the rename: a row without its folder, and the
  // staging folder of a process that is gone.
  fs::remove_all(dataDir + "/library/" + std::to_string(lost));
  const pid_t gone = testing_support::spawnProcess({"true"});
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  const std::string leftover = dataDir + "/library/.staging-" + std::to_string(gone) + "-0";
  fs::create_directories(leftover + "/0/files");
  std::ofstream(leftover + "/0/files/half.mp3") << "half";
  // The staging folder of an import still running elsewhere stays.
  const pid_t running = testing_support::spawnProcess({"sleep", "30"});
  ASSERT_GT(running, 0);
  const std::string busy = dataDir + "/library/.staging-" + std::to_string(running) + "-0";
  fs::create_directories(busy);

  index.close();
  ASSERT_TRUE(index.open(dataDir));
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(busy));
  EXPECT_TRUE(index.getMusic(kept));
  EXPECT_FALSE(index.getMusic(lost));
  // Imported again, the lost set gets its id and a folder.
  EXPECT_EQ(add("lost#0"), lost);
  EXPECT_TRUE(fs::is_directory(dataDir + "/library/" + std::to_string(lost)));
  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);
}

TEST_F(LibraryIndexTest, ADamagedIndexIsSetAsideAndItsFoldersKeepTheirIds) {
  const int32_t old = add("old#0");
  index.close();
  std::ofstream(dataDir + "/library.db", std::ios::trunc) << std::string(8192, 'x');
  fs::remove(dataDir + "/library.db-wal");
  fs::remove(dataDir + "/library.db-shm");

  ASSERT_TRUE(index.open(dataDir));
  EXPECT_TRUE(index.listMusics().empty());
  bool movedAside = false;
  for (const auto& entry : fs::directory_iterator(dataDir)) {
    movedAside = movedAside || entry.path().filename().string().starts_with("library.db.broken-");
  }
  EXPECT_TRUE(movedAside);
  EXPECT_TRUE(fs::is_directory(dataDir + "/library/" + std::to_string(old)));  // the files stay
  EXPECT_EQ(add("new#0"), old + 1);  // and a fresh index hands out no id a folder still has
}
