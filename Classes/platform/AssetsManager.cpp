// AssetsManager.cpp: asset cache records over the engine's key-value store.
#include "platform/AssetsManager.h"

#include "platform/KeyValueStore.h"
#include "platform/Utils.h"

namespace {
AssetsManager* gInstance = nullptr;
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
  return engine::KeyValueStore::getInstance()->getStringForKey(path.c_str(), "") == hash;
}

bool AssetsManager::writeAssetFile(const std::string& path, const std::vector<uint8_t>* data,
                                   const std::string& hash) {
  if (!Utils::writeAssetFile(path, data)) return false;
  auto* store = engine::KeyValueStore::getInstance();
  store->setStringForKey(path.c_str(), hash);
  store->flush();
  return true;
}
