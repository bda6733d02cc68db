// StorageFaultTest.cpp: the headless game against nginx over HTTPS on a data directory
// that takes no more writes (a full tmpfs, a read-only mount, a file size limit of zero):
// it keeps running through the sync, a play, its result and a share, logs the failed
// writes, tells the player where a play or a share cannot be done, leaves no half-written
// file, and the best result stored earlier stays where it was. And a game killed with
// SIGKILL right after the result screen stored a best result has it after a restart,
// with the favourite and the setting changed before.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/GameRun.h"
#include "support/NginxServer.h"
#include "support/Process.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;

namespace {

using testing_support::readText;

const std::string kToSelect = testing_support::scriptToSelect();

// From the select screen: the first music of the list on normal, through its detail panel,
// to the play screen, and on to its result.
const std::string kToPlay = "wait 30\n" + testing_support::scriptPlayFirstMusic();
const std::string kPlayFirst = kToPlay + "wait-scene ResultScene 30000\n";
// The sync, then a play that cannot start: its message is closed and the select screen comes back.
const std::string kSyncPlayRefused = kToSelect + kToPlay +
                                     "wait 30\n"
                                     "tapnode dialog/single/btnClose\n"
                                     "wait-scene SelectScene 200\n"
                                     "quit\n";

// The count-up ends before the buttons appear; next leads back to the select screen.
const char* kResultToSelect =
    "wait 150\n"
    "tapnode frontNode/btnNext\n"
    "wait-scene SelectScene 200\n"
    "expect-scene SelectScene\n"
    "quit\n";

// The player's own play, which nobody touches (an autoplay is never stored): every note
// missed, score 0, rank F.
const std::string kUntouchedBest = "0/1/0";
const std::string kSyncPlayResult = kToSelect + kPlayFirst + kResultToSelect;
// The same with a share on the way out: its screen capture cannot be written, and the
// player is told so in a dialog.
const std::string kSyncPlayShareResult = kToSelect + kPlayFirst +
                                         "wait 150\n"
                                         "tapnode frontNode/btnTweet\n"
                                         "wait 10\n"
                                         "tapnode dialog/single/btnClose\n"
                                         "wait 10\n"
                                         "tapnode frontNode/btnNext\n"
                                         "wait-scene SelectScene 200\n"
                                         "expect-scene SelectScene\n"
                                         "quit\n";

std::vector<int> catalogueMusicIds() {
  return testing_support::catalogueMusicIds(std::string(KORUMELI_CONTENT_DIR) + "/configs/configs.json");
}

size_t bytesUnder(const fs::path& dir) {
  size_t total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) total += entry.file_size();
  return total;
}

bool writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return static_cast<bool>(out);
}

// This process in a mount namespace of its own, so that its mounts (and those its game
// children see) vanish with it: directly as root with CAP_SYS_ADMIN, else in a user
// namespace of its own. "" when done, else why not.
std::string enterPrivateMounts() {
  static std::string result = [] {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWNS) != 0) {
      const std::string plain = std::strerror(errno);
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return "no mount namespace (" + plain + "), no user namespace (" + std::strerror(errno) + ")";
      const std::string ids = " " + std::to_string(uid) + " 1\n";
      if (!writeText("/proc/self/setgroups", "deny") || !writeText("/proc/self/uid_map", "0" + ids) ||
          !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
        return std::string("cannot map ids in the user namespace");
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("cannot make the mounts private: ") + std::strerror(errno);
    return std::string();
  }();
  return result;
}

// Fills the file system under dir to its last byte with a new file; false when it never
// reported full.
bool fillUp(const std::string& dir) {
  static int fillers = 0;
  const std::string name = dir + "/filler-" + std::to_string(++fillers);
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno == ENOSPC;
  std::vector<char> chunk(64 * 1024, 'x');
  bool full = false;
  for (size_t size = chunk.size(); size > 0 && !full; size /= 2) {
    while (::write(fd, chunk.data(), size) == static_cast<ssize_t>(size)) {
    }
    full = size == 1 && errno == ENOSPC;
  }
  ::close(fd);
  return full;
}

// Files left behind by writes that did not finish, or a damaged store moved aside.
std::vector<std::string> leftovers(const std::string& dataDir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dataDir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.find(".tmp-") != std::string::npos || name.find(".broken-") != std::string::npos)
      names.push_back(it->path().string());
  }
  return names;
}

// The regular files directly in dir whose names end with extension ("" for none).
void removeFilesIn(const fs::path& dir, const std::string& extension) {
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().extension() == extension) fs::remove(entry.path());
}

class StorageFaults : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new testing_support::NginxServer(testing_support::buildPath("content")); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(server->isRunning()) << server->errorLog();
    work = testing_support::makeTempDir("e2e-storage");
    game = std::make_unique<testing_support::GameRun>(KORUMELI_GAME_BINARY, work);
    game->contentUrl = server->baseUrl();
    game->caFile = server->caFile();
  }
  void TearDown() override { unmountAll(); }

  void unmountAll() {
    for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
    mounts.clear();
  }

  // A normal first run: the sync, a play and its stored best result. Then the
  // jackets go, so that the next sync has files to write. Returns the key of the stored
  // result ("" when none).
  std::string storeFirstResult() {
    const int status = game->run(kSyncPlayResult);
    EXPECT_EQ(status, 0) << game->output();
    removeFilesIn(game->dataDir + "/korumeli/music-image", ".jpg");
    for (int id : catalogueMusicIds()) {
      const std::string key = std::to_string(id) + "_1";
      if (game->stored(key) == kUntouchedBest) return key;
    }
    ADD_FAILURE() << "no stored best result";
    return "";
  }

  // The data directory copied onto a tmpfs with a megabyte to spare, then filled to the brim.
  std::string moveDataOntoFullTmpfs() {
    const std::string point = work + "/full";
    fs::create_directories(point);
    const size_t size = bytesUnder(game->dataDir) + 1024 * 1024;
    const std::string options = "size=" + std::to_string(size);
    if (mount("tmpfs", point.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      ADD_FAILURE() << "tmpfs mount: " << std::strerror(errno);
      return "";
    }
    mounts.push_back(point);
    fs::copy(game->dataDir, point + "/data", fs::copy_options::recursive);
    fs::remove(point + "/data/korumeli.log");  // the game empties it as it starts: room it must not find
    EXPECT_TRUE(fillUp(point)) << "the tmpfs never reported ENOSPC";
    return point + "/data";
  }

  bool makeDataReadOnly() {
    const char* dir = game->dataDir.c_str();
    if (mount(dir, dir, nullptr, MS_BIND, nullptr) != 0) return false;
    mounts.push_back(game->dataDir);
    return mount(nullptr, dir, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }

  int run(const std::string& script) {
    const int status = game->run(script);
    log = game->logPath();
    return status;
  }

  // The run of a script with every file write of the game past offset 0 failing (EFBIG,
  // SIGXFSZ ignored). Its output passes through cat, which has no such limit.
  int runWithoutFileGrowth(const std::string& script) {
    const std::string file = work + "/script-nogrowth.txt";
    std::ofstream(file) << script;
    std::vector<std::string> argv = {"bash", "-c",
                                     "trap '' XFSZ; prlimit --fsize=0 -- \"$@\" 2>&1 | cat; exit ${PIPESTATUS[0]}",
                                     "bash"};
    for (const auto& word : game->commandLine(file)) argv.push_back(word);
    log = work + "/run-nogrowth.log";
    return testing_support::runProcess(argv, log);
  }

  // The run of kSyncPlayShareResult on a data directory that takes no writes: it reached the
  // script's end with the failures logged, and read what was stored.
  void expectWritesFailedCleanly(int status) {
    const std::string out = readText(log);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("SYNC: could not store"), std::string::npos) << "the jackets could not be stored\n" << out;
    EXPECT_NE(out.find("STORE: "), std::string::npos) << "the failed store writes are logged\n" << out;
    EXPECT_NE(out.find("capture: "), std::string::npos) << "the failed capture is logged\n" << out;
    EXPECT_EQ(out.find("store not open"), std::string::npos) << "the stored values stay readable\n" << out;
    EXPECT_EQ(leftovers(game->dataDir), std::vector<std::string>{});
  }

  // Afterwards, with the room back, the best result of the first run is still stored.
  void expectStoredResultKept(const std::string& key) {
    const std::string tmpfs = work + "/full";
    for (auto it = mounts.rbegin(); it != mounts.rend(); ++it)
      if (*it != tmpfs) umount2(it->c_str(), MNT_DETACH);  // the tmpfs holds the data itself
    if (fs::is_directory(tmpfs)) removeFilesIn(tmpfs, "");  // the fillers
    EXPECT_EQ(game->stored(key), kUntouchedBest);
    EXPECT_EQ(leftovers(game->dataDir), std::vector<std::string>{});
  }

  static testing_support::NginxServer* server;
  std::unique_ptr<testing_support::GameRun> game;
  std::string work, log;
  std::vector<std::string> mounts;
};

testing_support::NginxServer* StorageFaults::server = nullptr;

}  // namespace

TEST_F(StorageFaults, AFullDataFileSystemFailsTheWritesAndKeepsTheStoredResult) {
  const std::string key = storeFirstResult();
  ASSERT_FALSE(key.empty());
  const std::string why = enterPrivateMounts();
  if (!why.empty()) GTEST_SKIP() << "no tmpfs here (" << why << "); the file size limit stands in for it";
  game->dataDir = moveDataOntoFullTmpfs();
  ASSERT_FALSE(game->dataDir.empty());
  expectWritesFailedCleanly(run(kSyncPlayShareResult));

  // A package that must be downloaded again cannot be stored either: the player is told,
  // and the select screen comes back.
  removeFilesIn(game->dataDir + "/korumeli/music", ".zip");
  fs::remove(game->dataDir + "/korumeli.log");
  ASSERT_TRUE(fillUp(work + "/full"));
  const int status = run(kSyncPlayRefused);
  EXPECT_EQ(status, 0) << readText(log);
  EXPECT_NE(readText(log).find("the music package could not be stored"), std::string::npos) << readText(log);
  expectStoredResultKept(key);
}

TEST_F(StorageFaults, AFileSizeLimitOfZeroFailsTheWritesAndKeepsTheStoredResult) {
  const std::string key = storeFirstResult();
  ASSERT_FALSE(key.empty());
  expectWritesFailedCleanly(runWithoutFileGrowth(kSyncPlayShareResult));
  expectStoredResultKept(key);
}

TEST_F(StorageFaults, AReadOnlyDataDirectoryFailsTheWritesAndKeepsTheStoredResult) {
  const std::string key = storeFirstResult();
  ASSERT_FALSE(key.empty());
  const std::string why = enterPrivateMounts();
  if (!why.empty()) GTEST_SKIP() << "no read-only mount here: " << why;
  ASSERT_TRUE(makeDataReadOnly()) << std::strerror(errno);
  ASSERT_FALSE(writeText(game->dataDir + "/probe", "x")) << "the data directory is still writable";
  expectWritesFailedCleanly(run(kSyncPlayShareResult));
  expectStoredResultKept(key);
}

// A new player whose disk is full from the start: no store can be made, no file kept.
// The sync still reaches the select screen, and the play that needs its package stored
// tells the player it cannot start.
TEST_F(StorageFaults, ANewPlayerOnAFullDiskReachesTheSelectScreenAndIsToldThePlayCannotStart) {
  const std::string why = enterPrivateMounts();
  if (!why.empty()) GTEST_SKIP() << "no tmpfs here: " << why;
  const std::string point = work + "/full";
  fs::create_directories(point);
  ASSERT_EQ(mount("tmpfs", point.c_str(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
  mounts.push_back(point);
  fs::create_directories(point + "/data");
  ASSERT_TRUE(fillUp(point));
  game->dataDir = point + "/data";
  EXPECT_EQ(run(kSyncPlayRefused), 0) << readText(log);
  EXPECT_NE(readText(log).find("the music package could not be stored"), std::string::npos) << readText(log);
  EXPECT_EQ(leftovers(game->dataDir), std::vector<std::string>{});
}

// The result screen stores the best result as it opens; a screenshot a few frames later
// tells the test it is past that, and the game waits to be killed.
TEST_F(StorageFaults, AKilledGameKeepsTheBestResultTheFavouriteAndTheSettingItStored) {
  const std::string marker = work + "/stored.png";
  const std::string script = kToSelect +
                             "wait 30\n"
                             "tapnode btnConfig\n"
                             "wait-scene ConfigScene 60\n"
                             "wait 10\n"
                             "tapnode ps_speed/adjustment/btnPlus\n"
                             "wait 5\n"
                             "tapnode btnBack\n"
                             "wait-scene SelectScene 60\n"
                             "wait 30\n" +
                             testing_support::scriptOpenFirstMusic() +
                             "tapnode musicDetail/fav\n"
                             "wait 5\n"
                             "tapnode btnPlay\n"
                             "wait-scene GameScene 60\n"
                             "wait-scene ResultScene 30000\n"
                             "wait 5\n"
                             "screenshot " +
                             marker +
                             "\n"
                             "wait 1000000\n";
  const pid_t pid = game->start(script);
  ASSERT_GT(pid, 0);
  int status = 0;
  bool exited = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!exited) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_FALSE(exited) << "the game ended before the result screen\n" << game->output();
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << game->output();
  ASSERT_TRUE(fs::exists(marker)) << "no result screen within the time\n" << game->output();

  const std::string favourites = game->stored("favorite_musics");
  ASSERT_FALSE(favourites.empty()) << game->output();
  const std::string first = favourites.substr(0, favourites.find(','));
  EXPECT_EQ(game->stored(first + "_1"), kUntouchedBest) << game->output();
  EXPECT_EQ(game->stored("ps_speed"), "3");
  EXPECT_EQ(leftovers(game->dataDir), std::vector<std::string>{});
}
