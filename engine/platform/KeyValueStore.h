// KeyValueStore.h: the player's stored values (settings, results, favourites,
// cache records) in SQLite, WAL mode, in the writable directory.
// Main thread only. The engine context owns the one store; getInstance() reaches it.
#pragma once

#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
 public:
  KeyValueStore() = default;  // closed
  ~KeyValueStore();           // commits and closes
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // The engine context's store (null while no context is built). The first call on a
  // store never opened opens "korumeli.db" in the writable directory (created if missing).
  static KeyValueStore* getInstance();

  // Opens (or reopens) the store at an explicit file. A file that is not a usable
  // database is moved aside ("<name>.broken-<time>") and a fresh one started, with a log line.
  // A file system that takes no writes (full, read-only) is no damage: the stored values
  // stay readable through a connection without shared memory, or a read-only one, and
  // writes fail with a log line.
  bool open(const std::string& path);
  void close();

  // Values keep their type. An integer read of a string value gives the number when the
  // whole text is a decimal integer in range, else the default; a string read of an
  // integer value gives its decimal text. A null key reads the default and writes nothing.
  int getIntegerForKey(const char* key, int defaultValue = 0);
  std::string getStringForKey(const char* key, const std::string& defaultValue = "");
  void setIntegerForKey(const char* key, int value);
  void setStringForKey(const char* key, const std::string& value);
  void deleteValueForKey(const char* key);

  // Commits every write since the last flush; after it returns, the writes survive a crash
  // (WAL with synchronous=FULL: the commit is synced to disk, power loss included).
  // close() flushes too; writes not flushed when the process dies are lost together.
  void flush();

  // False when no file could be opened: reads give their defaults, writes are dropped
  // with a log line.
  bool isOpen() const { return _db != nullptr; }

 private:
  friend class EngineContext;  // installs its own store as the one getInstance() returns
  static void setInstance(KeyValueStore* store);

  // How a connection reaches the file: with the shared-memory index beside it (the normal
  // way), with the index in memory and the file locked (no room for the index), or
  // read-only without the write-ahead log (a file system that takes no writes at all).
  enum class Access { SHARED, EXCLUSIVE, READ_ONLY };

  bool openDatabase(const std::string& path, Access access = Access::SHARED);  // false when not usable
  bool openWithoutWrites(const std::string& path);
  bool exec(const char* sql);
  bool quickCheck();
  bool prepareStatements();
  void finalizeStatements();
  bool beginWrite(const char* key);  // checks the store and key, opens the batch that flush commits
  bool runStep(sqlite3_stmt* stmt, const char* what);
  sqlite3_stmt* lookup(const char* key);  // a row ready to read, or null

  sqlite3* _db = nullptr;
  sqlite3_stmt* _select = nullptr;
  sqlite3_stmt* _upsert = nullptr;
  sqlite3_stmt* _delete = nullptr;
  bool _damaged = false;  // set by openDatabase when the file itself is at fault
  bool _openAsked = false;  // open() has run: getInstance() no longer opens the default file
};

}  // namespace engine
