// PartsInfo.cpp: reading the parts files and listing parts by type or theme.
#include "data/PartsInfo.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "platform/FileUtils.h"
#include "platform/NativeBridgeAndroid.h"
#include "platform/Utils.h"

namespace {

PartsInfo* gInstance = nullptr;
const char* const LOG_TAG = "PARTS:";

// Iterative parse: a deeply nested file must not exhaust the stack.
bool parse(const std::string& json, rapidjson::Document& doc, const char* what) {
  // Empty text is a parse error as well, so it is logged and refused like broken JSON.
  doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
  if (!doc.HasParseError()) return true;
  NativeBridgeAndroid::log("%s %s is not JSON (error %d at %zu)", LOG_TAG, what, int(doc.GetParseError()),
                           doc.GetErrorOffset());
  return false;
}

std::string readText(const char* path) { return engine::FileUtils::getInstance()->getStringFromFile(path); }

}  // namespace

PartsInfo* PartsInfo::getInstance() {
  if (!gInstance) gInstance = new PartsInfo();
  return gInstance;
}

void PartsInfo::releaseInstance() {
  delete gInstance;
  gInstance = nullptr;
}

// The three results are ignored on purpose of independence: a file that can't be parsed leaves its
// own table empty and the others are still read. gInstance is not set until this returns, so
// nothing called from here may use getInstance().
PartsInfo::PartsInfo() {
  readThemes(readText(THEME_FILE));
  readParts(readText(PARTS_FILE));
  readSkinFileList(readText(SKIN_FILE_LIST));
}

bool PartsInfo::readThemes(const std::string& json) {
  rapidjson::Document doc;
  if (!parse(json, doc, THEME_FILE)) return false;
  Utils::rapidjsonGetArray(doc, "data", [this](const rapidjson::Value& v) {
    parts_theme_info_t t;
    t.id = Utils::rapidjsonGetInt(v, "id");
    t.priority = Utils::rapidjsonGetInt(v, "priority");
    t.theme = Utils::rapidjsonGetString(v, "theme");
    t.disp_name = Utils::rapidjsonGetString(v, "disp_name");
    // Passing the address of a local is fine because the table stores a copy.
    addPartsThemeInfo(&t);
  });
  // True says that the text was JSON, not that a theme was added.
  return true;
}

bool PartsInfo::readParts(const std::string& json) {
  rapidjson::Document doc;
  if (!parse(json, doc, PARTS_FILE)) return false;
  Utils::rapidjsonGetArray(doc, "data", [this](const rapidjson::Value& v) {
    parts_info_t p;
    p.id = Utils::rapidjsonGetInt(v, "id");
    p.priority = Utils::rapidjsonGetInt(v, "priority");
    p.theme = Utils::rapidjsonGetString(v, "theme");
    p.parts_type = Utils::rapidjsonGetString(v, "parts_type");
    p.disp_name = Utils::rapidjsonGetString(v, "disp_name");
    p.creator = Utils::rapidjsonGetString(v, "creator");
    addPartsInfo(&p);
  });
  return true;
}

bool PartsInfo::readSkinFileList(const std::string& json) {
  rapidjson::Document doc;
  if (!parse(json, doc, SKIN_FILE_LIST)) return false;
  Utils::rapidjsonGetArray(doc, "files", [this](const rapidjson::Value& v) {
    // Entries that are not strings are skipped. The text is copied because v belongs to doc, which
    // is gone when this method returns.
    if (v.IsString()) _skinFiles.emplace_back(v.GetString(), v.GetStringLength());
  });
  return true;
}

void PartsInfo::addPartsInfo(const parts_info_t* info) {
  // Tested before the append so that list and index agree. Otherwise a second part with the same
  // id would show up in the listings while getInfo(id) still gave the first.
  if (!info || _index.count(info->id)) return;
  _parts.push_back(*info);
  // Points at the deque's copy, which later appends don't move.
  _index.emplace(info->id, &_parts.back());
}

void PartsInfo::addPartsThemeInfo(const parts_theme_info_t* info) {
  // The key is the theme's name, not its id, so two themes with the same id but different names
  // are both kept.
  if (info) _themes[info->theme] = *info;
}

const parts_info_t* PartsInfo::getInfo(int id) const {
  auto it = _index.find(id);
  return it == _index.end() ? nullptr : it->second;
}

const parts_info_t* PartsInfo::getInfo(const std::string& theme, const std::string& partsType) const {
  // Priority plays no part here: of two parts with the same theme and type, the one read first is
  // found even if the other would be listed before it.
  auto it = std::find_if(_parts.begin(), _parts.end(),
                         [&](const parts_info_t& p) { return p.theme == theme && p.parts_type == partsType; });
  return it == _parts.end() ? nullptr : &*it;
}

// Match is a predicate on one part. The pointers returned lead into _parts, so they hold until
// releaseInstance() deletes the catalogue.
template <typename Match>
std::vector<const parts_info_t*> PartsInfo::listSortedByPriority(Match match) const {
  std::vector<const parts_info_t*> list;
  for (const auto& p : _parts) {
    if (match(p)) list.push_back(&p);
  }
  // The sort must be stable to keep file order among equals. Parts A, B and C with priorities 20,
  // 10 and 10 come out as B, C, A, while a plain sort could swap B and C.
  std::stable_sort(list.begin(), list.end(),
                   [](const parts_info_t* a, const parts_info_t* b) { return a->priority < b->priority; });
  return list;
}

std::vector<const parts_info_t*> PartsInfo::getListByPartsType(const std::string& partsType) const {
  // Capturing partsType by reference is enough, as the predicate is used only until the list is
  // built.
  return listSortedByPriority([&](const parts_info_t& p) { return p.parts_type == partsType; });
}

std::vector<const parts_info_t*> PartsInfo::getListByTheme(const std::string& theme) const {
  return listSortedByPriority([&](const parts_info_t& p) { return p.theme == theme; });
}

std::string PartsInfo::getPartsThumbnail(const parts_info_t* info) {
  if (!info) return {};
  // Built from theme and type alone, so parts that share both share one picture. Theme "standard"
  // and type "note" give "parts/thumbnail/standard/note.png".
  return "parts/thumbnail/" + info->theme + "/" + info->parts_type + ".png";
}

std::string PartsInfo::getThemeThumbnail(const std::string& theme) { return "parts/thumbnail/" + theme + "/theme.png"; }
