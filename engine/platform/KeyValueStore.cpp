// KeyValueStore.cpp: one SQLite table of typed values, writes batched until flush.
#include "platform/KeyValueStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

#include "base/Log.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {

const char* const TAG = "STORE";
const char* const FILE_NAME = "korumeli.db";

// The value column has no declared type, so SQLite keeps each value's own type.
const char* const CREATE_SQL =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
const char* const SELECT_SQL = "SELECT value FROM kv WHERE key = ?1";
const char* const UPSERT_SQL = "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)";
const char* const DELETE_SQL = "DELETE FROM kv WHERE key = ?1";

KeyValueStore* gInstance = nullptr;

bool isDamage(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string timeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Keeps the damaged file (and its WAL) for inspection instead of deleting a player's data.
bool moveAside(const std::string& path) {
  namespace fs = std::filesystem;
  std::string base = path + ".broken-" + timeStamp();
  std::string aside = base;
  std::error_code ec;
  for (int n = 1; fs::exists(aside, ec) && n < 100; ++n) aside = base + "-" + std::to_string(n);
  fs::rename(path, aside, ec);
  if (ec) {
    log(TAG, "cannot move damaged store %s aside: %s", path.c_str(), ec.message().c_str());
    return false;
  }
  std::error_code ignored;
  if (fs::exists(path + "-wal", ignored)) fs::rename(path + "-wal", aside + "-wal", ignored);
  fs::remove(path + "-shm", ignored);
  log(TAG, "damaged store moved aside to %s; starting a fresh one", aside.c_str());
  return true;
}

// The file alone holds every value, and nobody can change it under a reader that takes
// no locks: its directory refuses writes, and no write-ahead log holds values.
bool readOnlyWithoutLog(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string dir = parent.empty() ? std::string(".") : parent.string();
  if (::access(dir.c_str(), W_OK) == 0) return false;
  std::error_code ec;
  if (std::filesystem::file_size(path + "-wal", ec) > 0 && !ec) {
    log(TAG, "cannot read %s without its write-ahead log", path.c_str());
    return false;
  }
  return true;
}

// A file name as the path of a "file:" URI.
std::string uriPath(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

// Integer reads of text values: the whole text must be a decimal integer that fits.
bool parseInt(const char* text, int size, int& out) {
  if (!text || size <= 0) return false;
  const char* end = text + size;
  auto [ptr, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

KeyValueStore* KeyValueStore::getInstance() {
  // Opened on first use, not when the context is built: the writable directory is set after that.
  if (gInstance && !gInstance->_openAsked) {
    gInstance->_openAsked = true;
    FileUtils* files = FileUtils::getInstance();
    std::string dir = files->getWritablePath();
    if (files->createDirectory(dir)) gInstance->open(dir + FILE_NAME);
  }
  return gInstance;
}

void KeyValueStore::setInstance(KeyValueStore* store) { gInstance = store; }

KeyValueStore::~KeyValueStore() { close(); }

bool KeyValueStore::open(const std::string& path) {
  _openAsked = true;
  close();
  if (openDatabase(path)) return true;
  bool damaged = _damaged;
  close();
  if (!damaged) return openWithoutWrites(path);
  if (!moveAside(path)) return false;
  if (openDatabase(path)) return true;
  close();
  log(TAG, "cannot start a fresh store at %s", path.c_str());
  return false;
}

// A full or read-only file system fails the normal open (no room for the shared-memory
// index, no write-ahead log file): the stored values are still there and must stay
// readable, and nothing may be moved aside for it.
bool KeyValueStore::openWithoutWrites(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  for (Access access : {Access::EXCLUSIVE, Access::READ_ONLY}) {
    if (access == Access::READ_ONLY && !readOnlyWithoutLog(path)) break;
    if (openDatabase(path, access)) {
      log(TAG, "%s opened %s: writes may fail", path.c_str(),
          access == Access::EXCLUSIVE ? "without shared memory" : "read-only");
      return true;
    }
    close();
    if (_damaged) break;  // nothing moved aside without a working file system
  }
  log(TAG, "store %s not readable", path.c_str());
  return false;
}

bool KeyValueStore::openDatabase(const std::string& path, Access access) {
  _damaged = false;
  std::string name = path;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (access == Access::READ_ONLY) {
    // immutable: no lock files, no log; the file is read as it stands.
    name = "file:" + uriPath(path) + "?mode=ro&immutable=1";
    flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
  }
  int rc = sqlite3_open_v2(name.c_str(), &_db, flags, nullptr);
  if (rc != SQLITE_OK) {
    log(TAG, "cannot open %s: %s", path.c_str(), sqlite3_errstr(rc));
    return false;
  }
  sqlite3_extended_result_codes(_db, 1);
  sqlite3_busy_timeout(_db, 2000);
  // The locking mode must be set before the first access to the log: with it the
  // log's index lives in this process's memory, not in a file beside the store.
  if (access == Access::EXCLUSIVE && !exec("PRAGMA locking_mode=EXCLUSIVE")) return false;
  if (access != Access::READ_ONLY) {
    // FULL syncs the WAL at every commit, so a flushed write survives power loss too,
    // not only a crash of the game; the game flushes after each change, a few per screen.
    const char* setup[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"};
    for (const char* sql : setup) {
      if (!exec(sql)) return false;
    }
  }
  if (!quickCheck() || !exec(CREATE_SQL) || !prepareStatements()) return false;
  return true;
}

bool KeyValueStore::exec(const char* sql) {
  int rc = sqlite3_exec(_db, sql, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  _damaged = _damaged || isDamage(rc);
  log(TAG, "%s failed: %s", sql, sqlite3_errmsg(_db));
  return false;
}

bool KeyValueStore::quickCheck() {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &stmt, nullptr);
  const char* report = nullptr;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) report = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  bool ok = report && std::strcmp(report, "ok") == 0;
  if (!ok) {
    // A report other than "ok" is damage; an error such as a lock held elsewhere is not,
    // and must not get a good store moved aside.
    _damaged = _damaged || rc == SQLITE_ROW || isDamage(rc);
    log(TAG, "quick_check failed: %s", report ? report : sqlite3_errmsg(_db));
  }
  sqlite3_finalize(stmt);
  return ok;
}

bool KeyValueStore::prepareStatements() {
  const std::pair<const char*, sqlite3_stmt**> statements[] = {
      {SELECT_SQL, &_select}, {UPSERT_SQL, &_upsert}, {DELETE_SQL, &_delete}};
  for (const auto& [sql, stmt] : statements) {
    int rc = sqlite3_prepare_v2(_db, sql, -1, stmt, nullptr);
    if (rc != SQLITE_OK) {
      _damaged = _damaged || isDamage(rc);
      log(TAG, "cannot prepare statement: %s", sqlite3_errmsg(_db));
      return false;
    }
  }
  return true;
}

void KeyValueStore::finalizeStatements() {
  for (sqlite3_stmt** stmt : {&_select, &_upsert, &_delete}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
}

void KeyValueStore::close() {
  if (!_db) return;
  flush();
  finalizeStatements();
  sqlite3_close(_db);
  _db = nullptr;
}

sqlite3_stmt* KeyValueStore::lookup(const char* key) {
  if (!_db || !key) return nullptr;
  sqlite3_reset(_select);
  sqlite3_bind_text(_select, 1, key, -1, SQLITE_TRANSIENT);
  int rc = sqlite3_step(_select);
  if (rc == SQLITE_ROW) return _select;
  if (rc != SQLITE_DONE) log(TAG, "read failed: %s", sqlite3_errmsg(_db));
  return nullptr;
}

int KeyValueStore::getIntegerForKey(const char* key, int defaultValue) {
  sqlite3_stmt* row = lookup(key);
  if (!row) return defaultValue;
  int result = defaultValue;
  switch (sqlite3_column_type(row, 0)) {
    case SQLITE_INTEGER: {
      sqlite3_int64 v = sqlite3_column_int64(row, 0);
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
        result = static_cast<int>(v);
      }
      break;
    }
    case SQLITE_TEXT: {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
      int parsed = 0;
      if (parseInt(text, sqlite3_column_bytes(row, 0), parsed)) result = parsed;
      break;
    }
    default:
      break;
  }
  sqlite3_reset(row);
  return result;
}

std::string KeyValueStore::getStringForKey(const char* key, const std::string& defaultValue) {
  sqlite3_stmt* row = lookup(key);
  if (!row) return defaultValue;
  std::string result = defaultValue;
  switch (sqlite3_column_type(row, 0)) {
    case SQLITE_INTEGER:
      result = std::to_string(sqlite3_column_int64(row, 0));
      break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      const char* bytes = static_cast<const char*>(sqlite3_column_blob(row, 0));
      int size = sqlite3_column_bytes(row, 0);
      result = bytes ? std::string(bytes, static_cast<size_t>(size)) : std::string();
      break;
    }
    default:
      break;
  }
  sqlite3_reset(row);
  return result;
}

void KeyValueStore::setIntegerForKey(const char* key, int value) {
  if (!beginWrite(key)) return;
  sqlite3_reset(_upsert);
  sqlite3_bind_text(_upsert, 1, key, -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(_upsert, 2, value);
  runStep(_upsert, "write");
}

void KeyValueStore::setStringForKey(const char* key, const std::string& value) {
  if (!beginWrite(key)) return;
  sqlite3_reset(_upsert);
  sqlite3_bind_text(_upsert, 1, key, -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(_upsert, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  runStep(_upsert, "write");
}

void KeyValueStore::deleteValueForKey(const char* key) {
  if (!beginWrite(key)) return;
  sqlite3_reset(_delete);
  sqlite3_bind_text(_delete, 1, key, -1, SQLITE_TRANSIENT);
  runStep(_delete, "delete");
}

void KeyValueStore::flush() {
  if (!_db || sqlite3_get_autocommit(_db)) return;
  // A failed commit leaves the transaction open, so the next flush tries again.
  exec("COMMIT");
}

bool KeyValueStore::beginWrite(const char* key) {
  if (!key) return false;
  if (!_db) {
    log(TAG, "store not open, write of %s dropped", key);
    return false;
  }
  if (!sqlite3_get_autocommit(_db)) return true;
  return exec("BEGIN IMMEDIATE");
}

bool KeyValueStore::runStep(sqlite3_stmt* stmt, const char* what) {
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (rc == SQLITE_DONE) return true;
  log(TAG, "%s failed: %s", what, sqlite3_errmsg(_db));
  return false;
}

}  // namespace engine
