// PlayMemoryBench.cpp: the peak resident memory of the game binary over a whole
// headless autoplay of a 150 s music on the hard chart, fetched from nginx over HTTPS
// (catalogue, package download, loader, play, result). The figure is the child's
// maximum resident set (getrusage via wait4); the time is the run's wall time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchOgg.h"
#include "GameProcess.h"
#include "support/GameRun.h"
#include "support/MusicPackage.h"
#include "support/NginxServer.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

// Builds a content tree of one music, serves it through a local nginx and times the game as a
// child process playing that music to its result. The tree is made or found first, then the server
// starts on it, and each iteration runs the game with its own data directory, so no download is
// carried over from the run before. kMusicId goes into the catalogue, onto the command line and
// into the output check, and kKey both makes the package and stands in the catalogue as bf_key, so
// each must stay one shared value.
constexpr int kMusicId = 9150;
constexpr const char* kKey = "playMemoryKey150";

// A content tree of one music of the given length, made once in the build tree.
std::string makePlayTree(int seconds) {
  const fs::path root = testing_support::buildPath("bench/play" + std::to_string(seconds));
  // The catalogue is put in place last, so its presence marks a finished tree. A finished tree is
  // reused as it is: after a change to the JSON or the package, delete the directory to have it
  // made again.
  if (fs::exists(root / "configs/configs.json")) return root.string();
  const std::string package = bench_support::benchPackagePath(seconds, kKey);
  if (package.empty()) return {};
  const std::string hash = "play" + std::to_string(seconds);
  fs::create_directories(root / "music");
  fs::create_directories(root / "configs");
  // Overwriting lets a build that stopped before the catalogue was written start over; without it
  // copy_file would fail on the zip left behind.
  fs::copy_file(package, root / "music" / (hash + ".zip"), fs::copy_options::overwrite_existing);
  const std::string md5 = testing_support::md5Hex(testing_support::readText(package));
  const std::string id = std::to_string(kMusicId);
  const std::string json =
      R"({"musics":[{"id":)" + id + R"(,"user_id":1,"new_order":1,"title":"Memory )" + id +
      R"(","title_kana":"めもり","artist_name":"Bench","level_normal":5,"level_hard":10,"bpm":"120",)"
      R"("comment":"","tweet_option":"","hash_data":")" + hash + R"(","hash_index":"","hash_image":"",)"
      R"("bf_key":")" + kKey + R"(","md5":")" + md5 + R"("}],"users":[{"artist_id":1,"artist_name":"Bench",)"
      R"("artist_name_kana":"べんち","introduce":"","website_url":"","sns_url":"","hash_image":""}],)"
      R"("game_setting":{"interstitial":0,"old_data":false}})";
  // The temporary stream closes at the end of this statement, so the text is complete before the
  // rename gives it its final name.
  std::ofstream(root / "configs/configs.json.tmp") << json;
  fs::rename(root / "configs/configs.json.tmp", root / "configs/configs.json");
  return root.string();
}

void BM_PlayPeakRss(benchmark::State& state) {
  const int seconds = static_cast<int>(state.range(0));
  const std::string tree = makePlayTree(seconds);
  if (tree.empty()) {
    state.SkipWithError("no play tree (is oggenc installed?)");
    return;
  }
  testing_support::NginxServer server(tree);
  if (!server.isRunning()) {
    state.SkipWithError(("nginx did not start: " + server.errorLog()).c_str());
    return;
  }
  const std::string work = testing_support::makeTempDir("bench-playrss");
  testing_support::GameRun game(KORUMELI_GAME_BINARY, work);
  game.contentUrl = server.baseUrl();
  game.caFile = server.caFile();
  long peakKiB = 0;
  int run = 0;
  for (auto _ : state) {
    // Counting up first makes the directories data-1, data-2 and so on.
    game.dataDir = work + "/data-" + std::to_string(++run);
    const auto argv =
        game.commandLine("", {"--autoplay", "--music", std::to_string(kMusicId), "--difficulty", "2"});
    bench_support::GameProcess process(argv, work + "/stderr.log");
    long kib = 0;
    const int status = process.wait(&kib);
    // Reading the output and deleting the data directory stay out of the measured time.
    state.PauseTiming();
    const std::string output = process.output();
    fs::remove_all(game.dataDir);
    // A zero exit is not enough: the output must also hold the result line of this music, which
    // shows that the play reached its end.
    if (status != 0 || output.find("result music=" + std::to_string(kMusicId)) == std::string::npos) {
      state.SkipWithError(("the play failed: exit " + std::to_string(status) + ": " + output.substr(0, 300)).c_str());
      break;
    }
    // Keeps the largest run, not the mean; 153600 KiB would be reported as 150 MiB.
    peakKiB = std::max(peakKiB, kib);
    state.ResumeTiming();
  }
  state.counters["peak_rss_MiB"] = static_cast<double>(peakKiB) / 1024.0;
  state.counters["music_s"] = seconds;
}
BENCHMARK(BM_PlayPeakRss)->Arg(150)->Unit(benchmark::kMillisecond);

}  // namespace
