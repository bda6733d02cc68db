// AssetsManager.h: cache records of downloaded files. A file under the asset
// directory counts as current only while the key-value store holds, under its
// relative path, the hash recorded when it was written. A file without a record is
// not current, whatever hash is asked for: records are stored only after their files,
// so a crash in between leaves such a file, and it is downloaded again. Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class AssetsManager {
 public:
  static AssetsManager* getInstance();
  static void releaseInstance();

  // True when the file exists and has a record equal to hash byte for byte;
  // never for a path Utils::isSafeAssetPath refuses.
  bool isExistAssetFile(const std::string& path, const std::string& hash);

  // Writes the file (Utils::writeAssetFile); only when that succeeds records
  // hash under path and flushes the store. Returns whether the file was written.
  bool writeAssetFile(const std::string& path, const std::vector<uint8_t>* data, const std::string& hash);

  // Stores each (path, hash) record and flushes once: one commit for the lot. Only for
  // files already whole on disk (AssetBatchWriter).
  void recordAssetFiles(const std::vector<std::pair<std::string, std::string>>& records);

  // Drops the record of path (flushed) and then its file, so the next look-up misses
  // and the file is downloaded again. A path leaving the asset directory is ignored.
  void forgetAssetFile(const std::string& path);

  // False only when hash is an MD5 in hex (32 hex digits, either case) that is not the
  // data's. Other hash text only marks a version and cannot be checked against bytes.
  static bool matchesDigest(const std::vector<uint8_t>& data, const std::string& hash);
};
