// LongRunTest.cpp: fifty autoplayed plays in one run of the game, headless against nginx
// over HTTPS: select, play, result, next, select, play … The run ends cleanly (in the
// AddressSanitizer build that includes the leak check at exit), every play reaches its
// result, and the resident memory after the 50th play is within 10 % of that after the 5th.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "support/GameRun.h"
#include "support/NginxServer.h"
#include "support/TestPaths.h"

namespace {

constexpr int kPlays = 50;
constexpr int kReferencePlay = 5;

// Up to the select screen after the first sync, then the resident memory before any play.
const char* kToSelect =
    "wait-scene LogoScene 10\n"
    "wait-scene TitleScene 600\n"
    "wait 30\n"
    "tapnode touchPanel\n"
    "wait-scene LoginScene 10\n"
    "wait-scene SelectScene 3000\n"
    "wait 30\n"
    "rss\n";

// One play of the first music of the list, its result, back to the select screen, and the
// resident memory there, once the screens before have been released.
const char* kOnePlay =
    "tapnode music/button\n"
    "wait 10\n"
    "tapnode music/button\n"
    "wait 30\n"
    "tapnode btnPlay\n"
    "wait-scene GameScene 60\n"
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
// hiding a steady growth below the 10 %. A small bounded quarantine keeps the figure close
// to what the game holds; the leak check at exit stays on.
void boundAddressSanitizerQuarantine() {
#if defined(__SANITIZE_ADDRESS__)
  const char* current = std::getenv("ASAN_OPTIONS");
  std::string options = current ? current : "";
  options += std::string(options.empty() ? "" : ":") + "detect_leaks=1:quarantine_size_mb=16";
  setenv("ASAN_OPTIONS", options.c_str(), 1);
#endif
}

}  // namespace

TEST(LongRun, FiftyPlaysInOneRunKeepTheirMemory) {
  testing_support::NginxServer server(testing_support::buildPath("content"));
  ASSERT_TRUE(server.isRunning()) << server.errorLog();
  const std::string work = testing_support::makeTempDir("e2e-long-run");
  testing_support::GameRun game(KORUMELI_GAME_BINARY, work);
  game.contentUrl = server.baseUrl();
  game.caFile = server.caFile();
  game.options = {"--autoplay"};
  std::string script = kToSelect;
  for (int i = 0; i < kPlays; ++i) script += kOnePlay;
  script += "quit\n";

  boundAddressSanitizerQuarantine();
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
