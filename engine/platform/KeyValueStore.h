// KeyValueStore.h: the player's stored values (settings, results, favourites,
// cache records) in SQLite, WAL mode, in the writable directory.
// Main thread only.
#pragma once

#include <string>

struct sqlite3;

namespace engine {

class KeyValueStore {
 public:
  static KeyValueStore* getInstance();  // opens "korumeli.db" in the writable directory on first use
  static void destroyInstance();        // commits and closes

  // Opens (or reopens) the store at an explicit file. A file that is not a usable
  // database is moved aside ("<name>.broken-<time>") and a fresh one started, with a log line.
  bool open(const std::string& path);
  void close();

  int getIntegerForKey(const char* key, int defaultValue = 0);
  std::string getStringForKey(const char* key, const std::string& defaultValue = "");
  void setIntegerForKey(const char* key, int value);
  void setStringForKey(const char* key, const std::string& value);
  void deleteValueForKey(const char* key);

  // Commits every write since the last flush; after it returns, the writes survive a crash.
  void flush();

 private:
  KeyValueStore() = default;
  sqlite3* _db = nullptr;
};

}  // namespace engine
