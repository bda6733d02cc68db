// LongRunTest.cpp: fifty autoplayed plays in one run of the game, headless against nginx
// over HTTPS: select, play, result, next, select, play … The run ends cleanly (in the
// AddressSanitizer build that includes the leak check at exit), every play reaches its
// result, and the resident memory after the 50th play is within 10 % of that after the 5th.
// The musics are short: a copy of the demo tree whose packages hold the first 8 s of each
// music's preview and a generated chart, so that fifty plays under AddressSanitizer take
// minutes; a demo music (100 to 140 s) takes half a minute there.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/ChartGenerator.h"
#include "support/GameRun.h"
#include "support/MusicPackage.h"
#include "support/NginxServer.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readText;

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

// The demo tree copied to dir, every package replaced by one of the first 8 s of its
// preview and a short chart (notes from 2 s to about 7 s), the catalogue's md5 updated.
bool makeShortTree(const std::string& dir, std::string& error) {
  fs::copy(testing_support::buildPath("content"), dir, fs::copy_options::recursive);
  const std::string catalogue = dir + "/configs/configs.json";
  rapidjson::Document doc;
  doc.Parse(readText(catalogue).c_str());
  if (!doc.IsObject() || !doc.HasMember("musics") || !doc["musics"].IsArray()) return (error = "no catalogue"), false;
  const std::string chart = testing_support::generateChartText(140, 13);
  for (auto& music : doc["musics"].GetArray()) {
    const std::string previewFile = dir + "/music/" + music["hash_index"].GetString() + ".ogg";
    const std::string preview = testing_support::oggHead(readText(previewFile), 8.0);
    const std::string package = testing_support::makeMusicPackage(music["bf_key"].GetString(), chart, preview);
    const std::string file = dir + "/music/" + music["hash_data"].GetString() + ".zip";
    if (preview.empty() || package.empty() || !(std::ofstream(file, std::ios::binary) << package)) {
      return (error = "cannot make " + file), false;
    }
    music["md5"].SetString(testing_support::md5Hex(package).c_str(), doc.GetAllocator());
  }
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  doc.Accept(writer);
  if (!(std::ofstream(catalogue, std::ios::binary) << text.GetString())) return (error = "cannot write " + catalogue), false;
  return true;
}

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
  ASSERT_TRUE(makeShortTree(work + "/content", error)) << error;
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
