// AssetsManager.h: cache records of downloaded files. A file under the asset
// directory counts as current only while the key-value store holds, under its
// relative path, the hash recorded when it was written. Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class AssetsManager {
 public:
  static AssetsManager* getInstance();
  static void releaseInstance();

  // True when the file exists and its record equals hash byte for byte
  // (no record reads as ""); never for a path Utils::isSafeAssetPath refuses.
  bool isExistAssetFile(const std::string& path, const std::string& hash);

  // Writes the file (Utils::writeAssetFile); only when that succeeds records
  // hash under path and flushes the store. Returns whether the file was written.
  bool writeAssetFile(const std::string& path, const std::vector<uint8_t>* data, const std::string& hash);
};
