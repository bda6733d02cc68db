// PartsFuzz.cpp: arbitrary bytes as the three skin parts files. The input is cut at
// its first two NUL bytes into the theme file, the parts file and the skin file list
// (a piece that is missing reads as an empty file); then every list is walked.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "data/PartsInfo.h"
#include "platform/FileUtils.h"

using fuzz_support::nextPiece;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool inputOnly = [] {
    // The files come from the input only.
    engine::FileUtils::getInstance()->setSearchPaths({"/nonexistent-korumeli-fuzz/"});
    return true;
  }();
  (void)inputOnly;

  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  PartsInfo::releaseInstance();
  PartsInfo* parts = PartsInfo::getInstance();
  parts->readThemes(nextPiece(input, &start));
  parts->readParts(nextPiece(input, &start));
  parts->readSkinFileList(nextPiece(input, &start));

  for (const auto& [name, theme] : parts->getThemeMap()) {
    for (const auto* part : parts->getListByTheme(name)) {
      if (part->theme != name || parts->getInfo(part->id) != part) __builtin_trap();
      if (PartsInfo::getPartsThumbnail(part).empty()) __builtin_trap();
      parts->getListByPartsType(part->parts_type);
    }
  }
  parts->getInfo(PartsInfo::THEME_STANDARD, PartsInfo::TYPE_JUDGE_SE);
  return 0;
}
