// LongRunTest.cpp: fifty autoplayed plays in one run of the game, headless against nginx
// over HTTPS: select, play, result, next, select, play … The run ends cleanly (in the
// AddressSanitizer build that includes the leak check at exit), every play reaches its
// result, and the resident memory after the 50th play is within 10 % of that after the 5th.
// The musics are short: a copy of the demo tree whose packages hold the first 8 s of each
// music's preview and a generated chart, so that fifty plays under AddressSanitizer take
// minutes; a demo music (100 to 140 s) takes half a minute there.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/Crypto.h"
#include "support/ChartGenerator.h"
#include "support/GameRun.h"
#include "support/NginxServer.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readText;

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

// A ZIP archive in memory of the entries, stored uncompressed, with a comment of
// commentLength spaces; empty on failure.
std::string zipStored(const std::vector<std::pair<std::string, std::string>>& entries, size_t commentLength) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) return "";
  zip_source_keep(buffer);  // the bytes are read from it after the archive is closed
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  bool ok = archive != nullptr;
  for (const auto& [name, data] : entries) {
    zip_source_t* source = ok ? zip_source_buffer(archive, data.data(), data.size(), 0) : nullptr;
    const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) : -1;
    if (index < 0) zip_source_free(source);
    ok = index >= 0 && zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) == 0;
  }
  const std::string comment(commentLength, ' ');
  if (ok && commentLength) {
    ok = zip_set_archive_comment(archive, comment.data(), static_cast<zip_uint16_t>(commentLength)) == 0;
  }
  if (ok && zip_close(archive) == 0) archive = nullptr;
  ok = ok && archive == nullptr;
  if (archive) zip_discard(archive);  // a failed close leaves the archive open
  std::string bytes;
  if (ok && zip_source_open(buffer) == 0) {
    zip_source_seek(buffer, 0, SEEK_END);
    bytes.resize(static_cast<size_t>(zip_source_tell(buffer)));
    zip_source_seek(buffer, 0, SEEK_SET);
    if (zip_source_read(buffer, bytes.data(), bytes.size()) != static_cast<zip_int64_t>(bytes.size())) bytes.clear();
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  zip_error_fini(&error);
  return bytes;
}

// A package as docs/content.md has it: the ZIP padded by its comment to whole 8-byte
// blocks, enciphered with the key.
std::string makePackage(const std::string& key, const std::string& chart, const std::string& ogg) {
  const std::vector<std::pair<std::string, std::string>> entries = {{"seq.xml", chart}, {"bgm.ogg", ogg}};
  std::string bytes = zipStored(entries, 0);
  if (bytes.size() % 8) bytes = zipStored(entries, 8 - bytes.size() % 8);
  auto* data = reinterpret_cast<uint8_t*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  if (bytes.empty() || bytes.size() % 8 ||
      Crypto::encodeBlowfish(reinterpret_cast<const uint8_t*>(key.data()), static_cast<int>(key.size()), data, size,
                             data, size) != size) {
    return "";
  }
  return bytes;
}

std::string md5Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  std::string hex;
  char pair[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

// The first pages of an Ogg stream, up to the one that reaches `seconds` at 48 kHz: a
// shorter stream that still decodes (the last page's position gives its length).
std::string oggHead(const std::string& ogg, double seconds) {
  const auto wanted = static_cast<uint64_t>(seconds * 48000);
  size_t at = 0;
  while (at + 27 <= ogg.size() && ogg.compare(at, 4, "OggS") == 0) {
    const auto* page = reinterpret_cast<const uint8_t*>(ogg.data() + at);
    size_t size = 27 + page[26];
    if (at + size > ogg.size()) break;
    for (int i = 0; i < page[26]; ++i) size += page[27 + i];
    uint64_t granule = 0;
    for (int i = 7; i >= 0; --i) granule = granule << 8 | page[6 + i];
    at += size;
    if (granule != ~uint64_t{0} && granule >= wanted) break;
  }
  return ogg.substr(0, at);
}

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
    const std::string preview = oggHead(readText(dir + "/music/" + music["hash_index"].GetString() + ".ogg"), 8.0);
    const std::string package = makePackage(music["bf_key"].GetString(), chart, preview);
    const std::string file = dir + "/music/" + music["hash_data"].GetString() + ".zip";
    if (preview.empty() || package.empty() || !(std::ofstream(file, std::ios::binary) << package)) {
      return (error = "cannot make " + file), false;
    }
    music["md5"].SetString(md5Hex(package).c_str(), doc.GetAllocator());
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
