// GameRun.cpp: the game binary started from tests, and what it leaves behind.
#include "support/GameRun.h"

#include <rapidjson/document.h>

#include <fstream>
#include <sstream>

#include "platform/KeyValueStore.h"
#include "support/Process.h"

namespace testing_support {

// Drives the game binary as a child process and reads back what it leaves: log, catalogue and
// stored values. The script functions build on one another, each adding the lines that lead one
// screen further. A GameRun turns its public fields into a command line at each start, so they
// must be set before run or start. writeScript comes first in both, since it also chooses the log
// file that output reads afterwards.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<int> catalogueMusicIds(const std::string& configsJsonPath) {
  rapidjson::Document doc;
  doc.Parse(readText(configsJsonPath).c_str());
  std::vector<int> ids;
  // A missing or malformed file leaves the document without an object at its root, so it gives an
  // empty list here. Below, entries without an integer id are skipped.
  if (!doc.IsObject() || !doc.HasMember("musics") || !doc["musics"].IsArray()) return ids;
  for (const auto& music : doc["musics"].GetArray())
    if (music.IsObject() && music.HasMember("id") && music["id"].IsInt()) ids.push_back(music["id"].GetInt());
  return ids;
}

std::string scriptToLogin() {
  return "wait-scene LogoScene 10\n"
         "wait-scene TitleScene 600\n"
         "wait 30\n"
         "tapnode touchPanel\n"
         "wait-scene LoginScene 10\n";
}

std::string scriptToSelect() { return scriptToLogin() + "wait-scene SelectScene 3000\n"; }

std::string scriptOpenFirstMusic() {
  return "tapnode music/button\n"
         "wait 10\n"
         "tapnode music/button\n"
         "wait 30\n";
}

std::string scriptPlayFirstMusic() {
  return scriptOpenFirstMusic() +
         "tapnode btnPlay\n"
         "wait-scene GameScene 60\n";
}

GameRun::GameRun(std::string binary, std::string workDir)
    : dataDir(workDir + "/data"), _binary(std::move(binary)), _work(std::move(workDir)) {}

std::vector<std::string> GameRun::commandLine(const std::string& scriptFile,
                                              const std::vector<std::string>& extra) const {
  std::vector<std::string> argv = {_binary};
  if (headless) argv.push_back("--headless");
  if (verbose) argv.push_back("--verbose");
  argv.insert(argv.end(), {"--data-dir", dataDir});
  if (!contentUrl.empty()) argv.insert(argv.end(), {"--content-url", contentUrl});
  if (!caFile.empty()) argv.insert(argv.end(), {"--ca-file", caFile});
  if (!scriptFile.empty()) argv.insert(argv.end(), {"--script", scriptFile});
  argv.insert(argv.end(), options.begin(), options.end());
  // Options for one run come last, after those shared by every run.
  argv.insert(argv.end(), extra.begin(), extra.end());
  return argv;
}

std::string GameRun::writeScript(const std::string& script) {
  // Numbered even when there is no script, so each run gets its own log and a script shares its
  // number with that log.
  ++_runs;
  _log = _work + "/run-" + std::to_string(_runs) + ".log";
  if (script.empty()) return "";
  const std::string file = _work + "/script-" + std::to_string(_runs) + ".txt";
  // The temporary stream closes here, so the script is complete on disk before the game starts.
  std::ofstream(file) << script;
  return file;
}

int GameRun::run(const std::string& script, const std::vector<std::string>& extra) {
  const std::string file = writeScript(script);
  return runProcess(commandLine(file, extra), _log);
}

pid_t GameRun::start(const std::string& script, const std::vector<std::string>& extra) {
  const std::string file = writeScript(script);
  return spawnProcess(commandLine(file, extra), _log);
}

std::string GameRun::stored(const std::string& key) const {
  engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
  if (!store->open(dataDir + "/korumeli.db")) return "";
  // The value is copied out before the store closes. A store that cannot be opened and a missing
  // key both give an empty string.
  std::string value = store->getStringForKey(key.c_str(), "");
  store->close();
  return value;
}

}  // namespace testing_support
