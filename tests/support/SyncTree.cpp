// SyncTree.cpp: the big sync tree's catalogue and linked files.
#include "support/SyncTree.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include "support/GameRun.h"

namespace testing_support {

namespace {

namespace fs = std::filesystem;

bool linkAs(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::create_directories(to.parent_path(), error);
  // A hard link cannot be made over an existing name, so a file left by an unfinished earlier run
  // has to go first.
  fs::remove(to, error);
  fs::create_hard_link(from, to, error);
  // Each call sets error anew, so only the link's own result is tested here. When linking fails,
  // as it does across file systems, the copy decides the outcome.
  return !error || fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
}

// A missing member and one that is not a string both read as "", so callers need a single test.
std::string text(const rapidjson::Value& object, const char* member) {
  const auto it = object.FindMember(member);
  return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

}  // namespace

std::string makeSyncTree(const std::string& demoDir, const std::string& rootDir, int musics) {
  const fs::path demo = demoDir, root = rootDir;
  // The catalogue's presence is the only test, so a kept tree is not compared with the arguments:
  // asking for 500 musics where 300 were built returns the tree of 300.
  if (fs::exists(root / "configs/configs.json")) return root.string();
  rapidjson::Document doc;
  doc.Parse(readText((demo / "configs/configs.json").string()).c_str());
  if (!doc.IsObject() || !doc.HasMember("musics") || !doc["musics"].IsArray() || doc["musics"].Empty() ||
      !doc.HasMember("users") || !doc["users"].IsArray()) {
    return {};
  }
  auto& alloc = doc.GetAllocator();
  // Copies the characters into the document's allocator, so passing a temporary string is fine.
  auto str = [&alloc](const std::string& value) { return rapidjson::Value(value.c_str(), alloc); };
  // A deep copy, separate from the member that is replaced by the new list near the end.
  const rapidjson::Value demoMusics(doc["musics"], alloc);
  rapidjson::Value list(rapidjson::kArrayType);
  for (int i = 0; i < musics; ++i) {
    // The demo musics are reused in turn: with 3 of them, music 4 starts as a copy of demo music
    // 1. Members not overwritten below keep the demo's values.
    rapidjson::Value music(demoMusics[static_cast<rapidjson::SizeType>(i) % demoMusics.Size()], alloc);
    const std::string n = std::to_string(i);
    const std::string jacket = "sync-jacket-" + n, preview = "sync-preview-" + n;
    // The old hashes name the source files, so the links must be made before the hash members are
    // overwritten.
    if (!linkAs(demo / "music-image" / (text(music, "hash_image") + ".jpg"), root / "music-image" / (jacket + ".jpg")) ||
        !linkAs(demo / "music" / (text(music, "hash_index") + ".ogg"), root / "music" / (preview + ".ogg"))) {
      return {};
    }
    music["id"] = 5000 + i;
    music["title"] = str(text(music, "title") + " " + n);
    music["hash_image"] = str(jacket);
    music["hash_index"] = str(preview);
    // PushBack moves the value into the list and leaves music null, so this has to be the last use
    // of it.
    list.PushBack(music, alloc);
  }
  for (auto& artist : doc["users"].GetArray()) {
    const std::string name = "sync-artist-" + std::to_string(artist["artist_id"].GetInt());
    if (!linkAs(demo / "artist-image" / (text(artist, "hash_image") + ".jpg"), root / "artist-image" / (name + ".jpg"))) {
      return {};
    }
    artist["hash_image"] = str(name);
  }
  std::error_code error;
  // The packages keep their file names. A music directory that cannot be opened gives an empty
  // loop, not an exception.
  for (const auto& entry : fs::directory_iterator(demo / "music", error)) {
    if (entry.path().extension() == ".zip" && !linkAs(entry.path(), root / "music" / entry.path().filename())) return {};
  }
  doc["musics"] = list;
  rapidjson::StringBuffer out;
  rapidjson::Writer<rapidjson::StringBuffer> writer(out);
  doc.Accept(writer);
  fs::create_directories(root / "configs");
  // Written last and renamed into place: a tree with its catalogue is a whole tree.
  const fs::path partial = root / "configs/configs.json.tmp";
  // The temporary stream is closed at the end of this statement, so the text has been written out
  // before the rename.
  std::ofstream(partial) << out.GetString();
  fs::rename(partial, root / "configs/configs.json", error);
  return error ? std::string() : root.string();
}

// Reads the catalogue back instead of listing directories, so the .zip packages are not among the
// paths. A catalogue that does not parse to an object gives an empty list.
std::vector<std::string> syncAssets(const std::string& root) {
  rapidjson::Document doc;
  doc.Parse(readText(root + "/configs/configs.json").c_str());
  std::vector<std::string> paths;
  if (!doc.IsObject() || !doc.HasMember("musics") || !doc.HasMember("users")) return paths;
  std::vector<std::pair<int, std::string>> artists;
  for (const auto& artist : doc["users"].GetArray()) {
    if (!text(artist, "hash_image").empty()) {
      artists.emplace_back(artist["artist_id"].GetInt(), "artist-image/" + text(artist, "hash_image") + ".jpg");
    }
  }
  // Pairs sort by the integer id first, so artist 9 comes before artist 10, which sorting by path
  // would reverse.
  std::sort(artists.begin(), artists.end());
  for (const auto& [id, path] : artists) paths.push_back(path);
  // Musics stay in catalogue order, and an empty hash adds no path.
  for (const auto& music : doc["musics"].GetArray()) {
    if (!text(music, "hash_image").empty()) paths.push_back("music-image/" + text(music, "hash_image") + ".jpg");
    if (!text(music, "hash_index").empty()) paths.push_back("music/" + text(music, "hash_index") + ".ogg");
  }
  return paths;
}

}  // namespace testing_support
