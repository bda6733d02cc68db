// LongRunTest.cpp: fifty autoplayed plays in one run of the game, headless against nginx
// over HTTPS: select, play, result, next, select, play … The run ends cleanly (in the
// AddressSanitizer build that includes the leak check at exit), every play reaches its
// result, and the resident memory after the 50th play is within 10 % of that after the 5th.
// The musics are short: a copy of the demo tree whose packages hold the first 8 s of each
// music's preview and a generated chart, so that fifty plays under AddressSanitizer take
// minutes; a demo music (100 to 140 s) takes half a minute there.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "support/GameRun.h"
#include "support/NginxServer.h"
#include "support/ShortContentTree.h"
#include "support/TestPaths.h"

namespace {

constexpr int kPlays = 50;
constexpr int kReferencePlay = 5;

// Up to the select screen after the first sync, then the resident memory before any play.
const std::string kToSelect = testing_support::scriptToSelect() +
                              "wait 30\n"
                              "rss\n";

// One play of the first music of the list, its result, back to the select screen, and the
// resident memory there, once the screens before have been released.
const std::string kOnePlay = testing_support::scriptPlayFirstMusic() +
                             "wait-scene ResultScene 30000\n"
                             "wait 170\n"
                             "tapnode frontNode/btnNext\n"
                             "wait-scene SelectScene 200\n"
                             "wait 30\n"
                             "rss\n";

// The kilobytes of every "rss KB" line of the output, in order.
std::vector<long> residentKilobytes(const std::string& output) {
  std::vector<long> values;
  const std::regex line(R"(^rss (-?[0-9]+)$)", std::regex::multiline);
  for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it) {
    values.push_back(std::stol((*it)[1].str()));
  }
  return values;
}

// Under AddressSanitizer freed blocks wait in a quarantine (256 MB by default) before they
// are reused: it fills over the first plays and would make up most of the resident memory,
// hiding a steady growth below the 10 %. A small bounded quarantine keeps the figure close to
// what the game holds. And the allocator hands free pages back to the system on a wall-clock
// timer, which makes single readings jump by 10 % and more; with that off the figure is the
// high-water mark, level once the plays repeat and growing with a leak. The leak check at
// exit stays on.
void boundAddressSanitizerMemory() {
#if defined(__SANITIZE_ADDRESS__)
  const char* current = std::getenv("ASAN_OPTIONS");
  std::string options = current ? current : "";
  options += std::string(options.empty() ? "" : ":") +
             "detect_leaks=1:quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1";
  setenv("ASAN_OPTIONS", options.c_str(), 1);
#endif
}

}  // namespace

TEST(LongRun, FiftyPlaysInOneRunKeepTheirMemory) {
  const std::string work = testing_support::makeTempDir("e2e-long-run");
  std::string error;
  ASSERT_TRUE(testing_support::makeShortContentTree(work + "/content", error)) << error;
  testing_support::NginxServer server(work + "/content");
  ASSERT_TRUE(server.isRunning()) << server.errorLog();
  testing_support::GameRun game(KORUMELI_GAME_BINARY, work);
  game.contentUrl = server.baseUrl();
  game.caFile = server.caFile();
  game.options = {"--autoplay"};
  std::string script = kToSelect;
  for (int i = 0; i < kPlays; ++i) script += kOnePlay;
  script += "quit\n";

  boundAddressSanitizerMemory();
  ASSERT_EQ(game.run(script), 0) << game.output();

  const std::vector<long> rss = residentKilobytes(game.output());
  ASSERT_EQ(rss.size(), static_cast<size_t>(kPlays + 1)) << game.output();
  const long reference = rss[kReferencePlay], last = rss[kPlays];
  ASSERT_GT(reference, 0) << "VmRSS could not be read";
  std::string figures;
  for (size_t i = 0; i < rss.size(); ++i) figures += (i ? " " : "") + std::to_string(rss[i]);
  std::printf("resident kB after each play (the first before any): %s\n", figures.c_str());
  EXPECT_LE(last, reference + reference / 10) << "after play 5: " << reference << " kB, after play 50: " << last
                                              << " kB\nall: " << figures;
}
