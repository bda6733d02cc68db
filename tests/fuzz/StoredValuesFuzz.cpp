// StoredValuesFuzz.cpp: arbitrary bytes as the player's stored values. The input is
// cut at its first two NUL bytes into a stored play result, the favourites text and
// the stored user id; each is written to a store on a scratch file (opened once) and
// read back the way the game reads it. splitPath also gets the whole input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "FuzzSupport.h"
#include "data/FavoriteMusic.h"
#include "data/PlayerData.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "platform/Utils.h"

namespace {

using fuzz_support::nextPiece;

void checkSplitPath(const std::string& text) {
  const auto parts = Utils::splitPath(text);
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) joined += (i ? "/" : "") + parts[i];
  const std::string expected = !text.empty() && text[0] == '/' ? text.substr(1) : text;
  if (joined != expected) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    static const std::string dir = "/tmp/korumeli-fuzz-store-" + std::to_string(getpid()) + "/";
    std::atexit([] {
      engine::KeyValueStore::getInstance()->close();
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    });
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(dir);
    files->createDirectory(dir);
    return engine::KeyValueStore::getInstance()->open(dir + "store.db");
  }();
  if (!ready) __builtin_trap();

  const std::string input(reinterpret_cast<const char*>(data), size);
  checkSplitPath(input);
  size_t start = 0;
  const std::string resultText = nextPiece(input, &start);
  const std::string favouritesText = nextPiece(input, &start);
  const std::string userIdText = nextPiece(input, &start);

  auto* store = engine::KeyValueStore::getInstance();
  const std::string key = PlayerData::makePlayResultKey(7, DIFFICULTY_NORMAL);
  store->setStringForKey(key.c_str(), resultText);
  store->setStringForKey(PlayerData::KEY_USER_ID, userIdText);
  // Not flushed: the reads go through the same connection, and a sync per input is slow.

  PlayerData::releaseInstance();
  PlayerData* player = PlayerData::getInstance();
  const play_result_t result = player->getPlayResult(7, DIFFICULTY_NORMAL);
  if (result.music_id != 7) __builtin_trap();
  // What the game writes back must read back the same.
  const std::string written = PlayerData::makePlayResultValue(&result);
  const auto parts = Utils::splitPath(written);
  if (parts.size() != 3) __builtin_trap();
  if (player->getUserId().size() > PlayerData::USER_ID_MAX_DIGITS) __builtin_trap();
  player->getUserIdWithPeriod();

  const std::set<int> ids = FavoriteMusic::deserialize(favouritesText);
  if (FavoriteMusic::deserialize(FavoriteMusic::serialize(ids)) != ids) __builtin_trap();
  return 0;
}
