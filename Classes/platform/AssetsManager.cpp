// AssetsManager.cpp: asset cache records over the engine's key-value store.
#include "platform/AssetsManager.h"

#include <algorithm>
#include <cctype>

#include "platform/Crypto.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "platform/Utils.h"

namespace {
constexpr size_t kMd5HexLength = 32;
AssetsManager* gInstance = nullptr;

bool isMd5Hex(const std::string& text) {
  return text.size() == kMd5HexLength &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}
}  // namespace

AssetsManager* AssetsManager::getInstance() {
  if (!gInstance) gInstance = new AssetsManager();
  return gInstance;
}

void AssetsManager::releaseInstance() {
  delete gInstance;
  gInstance = nullptr;
}

bool AssetsManager::isExistAssetFile(const std::string& path, const std::string& hash) {
  // An unsafe name (a NUL would cut the store key short) never counts as current.
  if (!Utils::isSafeAssetPath(path) || !Utils::isAssetFileExist(path)) return false;
  auto* store = engine::KeyValueStore::getInstance();
  if (store->getStringForKey(path.c_str(), "") != hash) return false;
  // A missing record reads as whatever default is given; a stored one reads the same either way.
  return store->getStringForKey(path.c_str(), "-") == hash;
}

bool AssetsManager::writeAssetFile(const std::string& path, const std::vector<uint8_t>* data,
                                   const std::string& hash) {
  if (!Utils::writeAssetFile(path, data)) return false;
  auto* store = engine::KeyValueStore::getInstance();
  store->setStringForKey(path.c_str(), hash);
  store->flush();
  return true;
}

void AssetsManager::recordAssetFiles(const std::vector<std::pair<std::string, std::string>>& records) {
  if (records.empty()) return;
  auto* store = engine::KeyValueStore::getInstance();
  for (const auto& [path, hash] : records) store->setStringForKey(path.c_str(), hash);
  store->flush();
}

void AssetsManager::forgetAssetFile(const std::string& path) {
  if (!Utils::isSafeAssetPath(path)) return;
  // The record goes first: a crash in between leaves a file without a record, which is not current.
  auto* store = engine::KeyValueStore::getInstance();
  store->deleteValueForKey(path.c_str());
  store->flush();
  engine::FileUtils::getInstance()->removeFile(Utils::getAssetFileName(path));  // logs a failure itself
}

bool AssetsManager::matchesDigest(const std::vector<uint8_t>& data, const std::string& hash) {
  if (!isMd5Hex(hash)) return true;
  std::string expected = hash;
  std::transform(expected.begin(), expected.end(), expected.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return Crypto::md5Hex(data.data(), data.size()) == expected;
}
