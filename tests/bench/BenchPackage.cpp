// BenchPackage.cpp: the enciphered package of a benchmark BGM, made once in the build tree.
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchOgg.h"
#include "support/GameRun.h"
#include "support/MusicPackage.h"
#include "support/TestPaths.h"

namespace {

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
  const std::string music = testing_support::readText(ogg);
  const std::string package = testing_support::makeMusicPackage(key, chartText(seconds), music);
  if (music.empty() || package.empty()) return {};
  const std::string partial = path + ".tmp";
  if (!(std::ofstream(partial, std::ios::binary) << package)) return {};
  std::filesystem::rename(partial, path);
  return path;
}
