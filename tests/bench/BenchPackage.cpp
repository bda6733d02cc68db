// BenchPackage.cpp: the enciphered package of a benchmark BGM, and the MD5 the catalogue records.
#include <openssl/evp.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchOgg.h"
#include "platform/Crypto.h"
#include "support/TestPaths.h"

namespace {

std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A chart of the music's length: bar and beat lines, and a note every quarter beat
// at 120 bpm on the normal chart, every eighth on the hard one.
std::string chartText(int seconds) {
  const int end = seconds * 1000;
  std::string text = "<?xml version=\"1.0\"?><seqdata><version>1</version><track><track_number>0</track_number>";
  for (int t = 0; t < end; t += 500) {
    text += std::string("<event><type>") + (t % 2000 == 0 ? "bar" : "beat") + "</type><time>" + std::to_string(t) +
            "</time></event>";
  }
  text += "</track>";
  for (int track : {1, 2}) {
    text += "<track><track_number>" + std::to_string(track) + "</track_number>";
    for (int t = 0, i = 0; t < end; t += 500 / (2 * track), ++i) {
      text += "<event><type>note</type><time>" + std::to_string(t) + "</time><key>" + std::to_string(i % 7) +
              "</key></event>";
    }
    text += "</track>";
  }
  return text + "</seqdata>";
}

}  // namespace

std::string bench_support::benchPackagePath(int seconds, const std::string& key) {
  const std::string ogg = benchOggPath(seconds);
  if (ogg.empty() || key.size() != 16) return {};
  const std::string dir = testing_support::buildPath("bench/play");
  const std::string path = dir + "/package" + std::to_string(seconds) + "-" + key + ".zip";
  if (std::filesystem::exists(path)) return path;
  std::filesystem::create_directories(dir);
  const std::string plainPath = path + ".plain";
  const std::vector<uint8_t> music = readAll(ogg);
  const std::string chart = chartText(seconds);
  int error = 0;
  zip_t* archive = zip_open(plainPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return {};
  zip_file_add(archive, "seq.xml", zip_source_buffer(archive, chart.data(), chart.size(), 0), 0);
  zip_file_add(archive, "bgm.ogg", zip_source_buffer(archive, music.data(), music.size(), 0), 0);
  zip_set_file_compression(archive, 0, ZIP_CM_STORE, 0);  // packages store both entries plain
  zip_set_file_compression(archive, 1, ZIP_CM_STORE, 0);
  if (zip_close(archive) != 0) return {};
  // Whole cipher blocks: the archive comment pads the file.
  const size_t rest = std::filesystem::file_size(plainPath) % 8;
  if (rest != 0) {
    archive = zip_open(plainPath.c_str(), 0, &error);
    const std::string pad(8 - rest, ' ');
    if (!archive || zip_set_archive_comment(archive, pad.data(), static_cast<zip_uint16_t>(pad.size())) != 0 ||
        zip_close(archive) != 0) {
      return {};
    }
  }
  std::vector<uint8_t> bytes = readAll(plainPath);
  std::filesystem::remove(plainPath);
  if (bytes.size() % 8 != 0) return {};
  const int size = static_cast<int>(bytes.size());
  const auto* k = reinterpret_cast<const uint8_t*>(key.data());
  Crypto::encodeBlowfish(k, 16, bytes.data(), size, bytes.data(), size);
  const std::string partial = path + ".tmp";
  std::ofstream(partial, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), size);
  std::filesystem::rename(partial, path);
  return path;
}

std::string bench_support::fileMd5(const std::string& path) {
  const std::vector<uint8_t> bytes = readAll(path);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (bytes.empty() || EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
  std::string hex;
  char byte[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(byte, sizeof byte, "%02x", digest[i]);
    hex += byte;
  }
  return hex;
}
