// PartsInfo.h: the skin parts and themes shipped in the resources, read from
// "parts/parts-theme-infos.json", "parts/parts-infos.json" and
// "parts/skin/file_list.json". Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

// One skin part or judge sound set; field names are the JSON keys.
struct parts_info_t {
  int32_t id = 0;        // what PlayerSettings stores for a choice
  int32_t priority = 0;  // listing order, ascending
  std::string disp_name;
  std::string theme;       // also the part's directory name
  std::string parts_type;  // a skin part type ("note", "road", ...) or "judge_se"
  std::string creator;
};

struct parts_theme_info_t {
  int32_t id = 0;
  int32_t priority = 0;
  std::string theme;  // key of the theme table
  std::string disp_name;
};

class PartsInfo {
 public:
  static constexpr const char* THEME_FILE = "parts/parts-theme-infos.json";
  static constexpr const char* PARTS_FILE = "parts/parts-infos.json";
  static constexpr const char* SKIN_FILE_LIST = "parts/skin/file_list.json";
  static constexpr const char* THEME_STANDARD = "standard";
  static constexpr const char* TYPE_JUDGE_SE = "judge_se";

  static PartsInfo* getInstance();  // reads the three files on first use
  static void releaseInstance();

  PartsInfo(const PartsInfo&) = delete;
  PartsInfo& operator=(const PartsInfo&) = delete;

  // ---- look-ups; the records stay where they are for the catalogue's lifetime
  const parts_info_t* getInfo(int id) const;  // null when none
  // The first part in file order of that theme and type; null when none.
  const parts_info_t* getInfo(const std::string& theme, const std::string& partsType) const;
  // Matching parts by priority ascending; equal priorities keep file order.
  std::vector<const parts_info_t*> getListByPartsType(const std::string& partsType) const;
  std::vector<const parts_info_t*> getListByTheme(const std::string& theme) const;

  const std::map<std::string, parts_theme_info_t>& getThemeMap() const { return _themes; }  // by name
  const std::vector<std::string>& getSkinFileList() const { return _skinFiles; }            // file order

  static std::string getPartsThumbnail(const parts_info_t* info);  // "parts/thumbnail/<theme>/<type>.png"
  static std::string getThemeThumbnail(const std::string& theme);  // "parts/thumbnail/<theme>/theme.png"

  // ---- filling
  void addPartsInfo(const parts_info_t* info);             // first id wins
  void addPartsThemeInfo(const parts_theme_info_t* info);  // a later theme of the same name replaces
  // Each reads one file's text; text that is not JSON adds nothing and returns false.
  bool readThemes(const std::string& json);
  bool readParts(const std::string& json);
  bool readSkinFileList(const std::string& json);

 private:
  PartsInfo();
  ~PartsInfo() = default;

  template <typename Match>
  std::vector<const parts_info_t*> listSortedByPriority(Match match) const;

  std::deque<parts_info_t> _parts;  // file order; appending never moves a record
  std::map<int, const parts_info_t*> _index;
  std::map<std::string, parts_theme_info_t> _themes;
  std::vector<std::string> _skinFiles;
};
