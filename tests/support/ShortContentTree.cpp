// ShortContentTree.cpp: the demo tree with 8-second musics.
#include "support/ShortContentTree.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>

#include "support/ChartGenerator.h"
#include "support/GameRun.h"
#include "support/MusicPackage.h"
#include "support/TestPaths.h"

namespace testing_support {

namespace fs = std::filesystem;

// Copies the built content tree to dir, then replaces each music's package and finally its
// catalogue. All packages share one generated chart, while the audio is cut from each music's own
// preview. The new digests collect in the parsed document and reach the disk only after the last
// package is written, so a failure on the way leaves the copied catalogue unchanged beside some
// packages already replaced.
bool makeShortContentTree(const std::string& dir, std::string& error) {
  fs::copy(buildPath("content"), dir, fs::copy_options::recursive);
  const std::string catalogue = dir + "/configs/configs.json";
  rapidjson::Document doc;
  doc.Parse(readText(catalogue).c_str());
  // HasMember comes before the lookup because RapidJSON asserts on a missing member.
  if (!doc.IsObject() || !doc.HasMember("musics") || !doc["musics"].IsArray()) return (error = "no catalogue"), false;
  const std::string chart = generateChartText(140, 13);
  for (auto& music : doc["musics"].GetArray()) {
    const std::string preview = oggHead(readText(dir + "/music/" + music["hash_index"].GetString() + ".ogg"), 8.0);
    const std::string package = makeMusicPackage(music["bf_key"].GetString(), chart, preview);
    const std::string file = dir + "/music/" + music["hash_data"].GetString() + ".zip";
    if (preview.empty() || package.empty() || !(std::ofstream(file, std::ios::binary) << package)) {
      return (error = "cannot make " + file), false;
    }
    // Passing the allocator makes RapidJSON copy the digest; the temporary string is gone after
    // this statement.
    music["md5"].SetString(md5Hex(package).c_str(), doc.GetAllocator());
  }
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  doc.Accept(writer);
  if (!(std::ofstream(catalogue, std::ios::binary) << text.GetString())) return (error = "cannot write " + catalogue), false;
  return true;
}

}  // namespace testing_support
