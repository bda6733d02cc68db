// LibraryIndex.cpp: the schema, the rows of a music, staging and the clean-up after a crash.
#include "library/LibraryIndex.h"

#include <dirent.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <vector>

#include "base/Log.h"
#include "library/SqlStatement.h"

namespace fs = std::filesystem;

namespace library {

namespace {

// Keeps imported musics in two places that must agree: rows in SQLite, and one folder per music
// named by its id. open has to come first, since it sets the connection and the folder path the
// other methods share, and it repairs what an interrupted import left between rows and folders.
// Adding and removing both change the rows in a transaction first and the folders afterwards,
// because a rename cannot be part of a commit. The readers build their records from the rows and
// derive the absolute paths from the id, so no absolute path of a music is stored.
const char* const TAG = "LIBRARY";
constexpr int SCHEMA_VERSION = 1;
constexpr int BUSY_TIMEOUT_MS = 5000;  // another process may be committing its import

// "ids" is never pruned: it is what keeps an id with its set for good.
const char* const SCHEMA_SQL =
    "CREATE TABLE IF NOT EXISTS ids (set_key TEXT PRIMARY KEY NOT NULL, id INTEGER NOT NULL UNIQUE);"
    "CREATE TABLE IF NOT EXISTS musics (id INTEGER PRIMARY KEY, set_key TEXT NOT NULL UNIQUE,"
    " set_digest TEXT NOT NULL, title TEXT, title_reading TEXT, artist TEXT, artist_reading TEXT, bpm TEXT,"
    " source_name TEXT, audio_file TEXT, jacket_file TEXT, preview_ms INTEGER, length_ms INTEGER,"
    " lead_in_ms INTEGER, imported_at_ms INTEGER);"
    "CREATE INDEX IF NOT EXISTS musics_by_set ON musics (set_digest);"
    "CREATE TABLE IF NOT EXISTS charts (music_id INTEGER NOT NULL, difficulty INTEGER NOT NULL, format TEXT,"
    " file_name TEXT, chart_index INTEGER, difficulty_name TEXT, level INTEGER, note_count INTEGER,"
    " PRIMARY KEY (music_id, difficulty)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS files (music_id INTEGER NOT NULL, name TEXT NOT NULL, bytes INTEGER,"
    " PRIMARY KEY (music_id, name)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS sources (path TEXT PRIMARY KEY NOT NULL, size INTEGER, modified_ns INTEGER,"
    " seen_at_ms INTEGER) WITHOUT ROWID;";

// musicFromRow reads these columns by position, so a column added or moved here has to be added or
// moved there as well.
const char* const MUSIC_COLUMNS =
    "SELECT id, set_key, set_digest, title, title_reading, artist, artist_reading, bpm, source_name, audio_file,"
    " jacket_file, preview_ms, length_ms, lead_in_ms, imported_at_ms FROM musics";
// The same holds between this list and chartFromRow; column 0, the music's id, is read by
// listMusics alone to pair charts with musics.
const char* const CHART_COLUMNS =
    "SELECT music_id, difficulty, format, file_name, chart_index, difficulty_name, level, note_count FROM charts";

// The connection reports extended codes, which keep the primary code in their low byte: 267
// (SQLITE_CORRUPT_VTAB) & 0xff gives 11, SQLITE_CORRUPT. Busy, full-disk or permission errors do
// not count as damage, so they never cause an index to be moved aside.
bool isDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Adds the slash only when it is missing, so "data" and "data/" give the same path; an empty path
// becomes "/".
std::string withSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// Strips every final slash but leaves a lone "/" as it is.
std::string withoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Wall-clock time, not a monotonic clock, because the value is stored and compared across runs; it
// can jump when the device's clock is set.
int64_t nowMs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::string timeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Keeps a damaged index for inspection; the music folders it described stay untouched.
bool moveAside(const std::string& path) {
  // The pid in the name keeps two processes that move an index aside within the same second from
  // choosing the same target.
  std::error_code ec;
  const std::string aside = path + ".broken-" + timeStamp() + "-" + std::to_string(::getpid());
  fs::rename(path, aside, ec);
  if (ec) {
    engine::log(TAG, "cannot move the damaged index %s aside: %s", path.c_str(), ec.message().c_str());
    return false;
  }
  std::error_code ignored;
  // SQLite finds a write-ahead log by the database's name, so the log has to follow its file: left
  // behind, it would sit beside the fresh index, and the kept copy would lack the commits still in
  // it. The "-shm" file is only an index into the log that SQLite can rebuild, so it is deleted.
  if (fs::exists(path + "-wal", ignored)) fs::rename(path + "-wal", aside + "-wal", ignored);
  fs::remove(path + "-shm", ignored);
  engine::log(TAG, "damaged index moved aside to %s; starting a fresh one", aside.c_str());
  return true;
}

// The pid in ".staging-<pid>-...", or 0.
pid_t stagingOwner(const std::string& name) {
  // The caller must already have checked that the name starts with STAGING_PREFIX. Parsing stops
  // at the first non-digit, so ".staging-4321-7" gives 4321 and ".staging-x" gives 0.
  const std::string_view rest = std::string_view(name).substr(std::string_view(LibraryIndex::STAGING_PREFIX).size());
  pid_t pid = 0;
  auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
  return error == std::errc() && end != rest.data() ? pid : 0;
}

// Atomic because indexes on several threads draw from it; the pid in the name separates processes,
// this number separates folders within one.
std::atomic<unsigned> gStagingCount{0};  // staging names of all the indexes of this process

// Signal 0 delivers nothing and only tests for existence; EPERM means the process exists but
// belongs to another user. The pid > 0 test comes first because kill with 0 addresses the caller's
// whole process group and would succeed.
bool isAlive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

// A music folder's name: a local id in decimal, or nothing.
std::optional<int32_t> folderId(const std::string& name) {
  // The whole name must be the number: "1000000007" is accepted, while "1000000007x", "12" (below
  // FIRST_LOCAL_ID) and staging names are not.
  int32_t id = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
  if (error != std::errc() || end != name.data() + name.size() || id < FIRST_LOCAL_ID) return std::nullopt;
  return id;
}

library_music_t musicFromRow(const SqlStatement& row, const std::string& libraryFolder) {
  library_music_t music;
  music.id = static_cast<int32_t>(row.integer(0));
  music.setKey = row.text(1);
  music.setDigest = row.text(2);
  music.title = row.text(3);
  music.titleReading = row.text(4);
  music.artist = row.text(5);
  music.artistReading = row.text(6);
  music.bpm = row.text(7);
  music.sourceName = row.text(8);
  music.audioFile = row.text(9);
  // The folder is rebuilt from the id on each read, so the data directory can move without
  // touching the rows; the jacket column holds a bare file name for the same reason.
  music.folder = libraryFolder + std::to_string(music.id) + "/";
  music.jacketFile = music.folder + row.text(10);
  music.previewMs = row.integer(11);
  music.lengthMs = row.integer(12);
  music.leadInMs = row.integer(13);
  music.importedAtMs = row.integer(14);
  return music;
}

library_chart_t chartFromRow(const SqlStatement& row) {
  library_chart_t chart;
  chart.difficulty = static_cast<int>(row.integer(1));
  chart.format = row.text(2);
  chart.fileName = row.text(3);
  chart.chartIndex = static_cast<int>(row.integer(4));
  chart.difficultyName = row.text(5);
  chart.level = static_cast<int>(row.integer(6));
  chart.noteCount = static_cast<int>(row.integer(7));
  return chart;
}

// Every regular file below folder, relative to it, with its size.
std::vector<std::pair<std::string, int64_t>> filesBelow(const std::string& folder) {
  std::vector<std::pair<std::string, int64_t>> files;
  std::error_code ec;
  // An error while walking ends the loop and returns what was found so far; a folder that cannot
  // be opened gives an empty list.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sizeError;
    if (!it->is_regular_file(sizeError)) continue;
    const auto size = it->file_size(sizeError);
    // Names are stored with forward slashes, for example "sounds/kick.wav" for a file in a
    // subfolder.
    files.emplace_back(fs::relative(it->path(), folder, sizeError).generic_string(),
                       sizeError ? 0 : static_cast<int64_t>(size));
  }
  return files;
}

}  // namespace

// Closing here releases the connection, which is also why copying is deleted: two objects would
// close the same handle.
LibraryIndex::~LibraryIndex() { close(); }

bool LibraryIndex::open(const std::string& dataDir) {
  close();
  const std::string dir = withSlash(dataDir);
  _libraryFolder = dir + FOLDER_NAME + "/";
  std::error_code ec;
  // The result is not used, since false can also mean that the folder already existed; the
  // is_directory test below decides.
  fs::create_directories(_libraryFolder, ec);
  if (!fs::is_directory(_libraryFolder, ec)) {
    engine::log(TAG, "cannot make the library folder %s", _libraryFolder.c_str());
    return false;
  }
  const std::string path = dir + FILE_NAME;
  if (!openDatabase(path)) {
    const bool damaged = _damaged;
    close();
    // The order matters: only a damaged file is moved, and only after close has released it. An
    // index that is busy or has a higher schema version fails here with its file untouched. The
    // second openDatabase then finds no file and creates one.
    if (!damaged || !moveAside(path) || !openDatabase(path)) {
      close();
      engine::log(TAG, "no library index at %s", path.c_str());
      return false;
    }
  }
  // Runs only once the schema is in place, because the clean-up may query and delete rows.
  removeLeftovers();
  return true;
}

void LibraryIndex::close() {
  // Makes a repeated close harmless; open and the destructor both rely on that. The library
  // folder's path is kept.
  if (!_db) return;
  sqlite3_close(_db);
  _db = nullptr;
}

bool LibraryIndex::openDatabase(const std::string& path) {
  _damaged = false;
  // No mutex of the connection's own: an index is one thread's at a time (the importer's
  // workers take its lock), and a listing of 10,000 musics spent a fifth of its work on it.
  const int rc =
      sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite usually hands out a handle even when opening fails, so _db may be set here; open calls
  // close to release it. A damaged file mostly passes this point, because SQLite reads its
  // contents only at the first statement.
  if (rc != SQLITE_OK) {
    engine::log(TAG, "cannot open %s: %s", path.c_str(), sqlite3_errstr(rc));
    return false;
  }
  // From here on codes carry extra detail above the low byte, which isDamage masks off.
  sqlite3_extended_result_codes(_db, 1);
  sqlite3_busy_timeout(_db, BUSY_TIMEOUT_MS);
  // NORMAL: a power cut may lose the last import's commit, never the index's consistency;
  // an import then finds its folder already there and replaces it (addMusics).
  return exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=NORMAL") && createSchema();
}

bool LibraryIndex::createSchema() {
  // A file just created reports version 0, the value SQLite gives when none was ever set.
  SqlStatement version(_db, "PRAGMA user_version");
  if (!version.step()) {
    _damaged = isDamage(version.lastCode());
    engine::log(TAG, "cannot read the index: %s", sqlite3_errmsg(_db));
    return false;
  }
  const int64_t found = version.integer(0);
  if (found > SCHEMA_VERSION) {
    engine::log(TAG, "the index was written by a newer game (version %lld)", static_cast<long long>(found));
    return false;
  }
  if (found == SCHEMA_VERSION) return true;
  // Schema and version are committed together, so a crash in between leaves version 0 and the next
  // open runs this again. Two processes that both read 0 are also fine: the second waits for the
  // write lock, and IF NOT EXISTS turns its statements into no-ops.
  return exec("BEGIN IMMEDIATE") && exec(SCHEMA_SQL) && exec("PRAGMA user_version = 1") && exec("COMMIT");
}

bool LibraryIndex::exec(const char* sql) const {
  char* message = nullptr;
  const int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return true;
  // Once set, the flag stays until the next openDatabase, so a later harmless failure cannot hide
  // the damage from open.
  _damaged = _damaged || isDamage(rc);
  engine::log(TAG, "%.40s failed: %s", sql, message ? message : sqlite3_errstr(rc));
  sqlite3_free(message);
  // Autocommit is off exactly while a transaction is open. Without this rollback a failed COMMIT
  // would leave the transaction open, and the next BEGIN on this connection would fail.
  if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

void LibraryIndex::removeLeftovers() {
  // The names only, by readdir: for a library of 10,000 musics, the paths a
  // directory_iterator makes of every entry were nearly all of an open.
  std::vector<std::string> leftovers;
  if (DIR* folder = ::opendir(_libraryFolder.c_str())) {
    while (const dirent* entry = ::readdir(folder)) {
      // Names are collected first and deleted after closedir, so the directory does not change
      // while it is being read.
      if (std::string_view(entry->d_name).starts_with(STAGING_PREFIX)) leftovers.emplace_back(entry->d_name);
    }
    ::closedir(folder);
  }
  bool found = false;
  for (const std::string& name : leftovers) {
    // A name without a readable pid gives 0, which isAlive rejects, so such a folder is removed
    // too. Folders renamed by removeMusic carry the same prefix and pid and are handled here as
    // well.
    const pid_t owner = stagingOwner(name);
    if (owner == ::getpid() || isAlive(owner)) continue;  // an import still running
    std::error_code removeError;
    fs::remove_all(_libraryFolder + name, removeError);
    engine::log(TAG, "removed %s left by an import that did not finish", name.c_str());
    found = true;
  }
  // The check of each row's folder costs a file system call per music, so it runs only when a
  // removed folder shows that some work was cut short.
  if (found) dropRowsWithoutFolders();
}

void LibraryIndex::dropRowsWithoutFolders() {
  std::vector<int32_t> missing;
  {
    // The block finalizes this SELECT before deleteRows changes the table it walks.
    SqlStatement ids(_db, "SELECT id FROM musics");
    while (ids.step()) {
      const auto id = static_cast<int32_t>(ids.integer(0));
      std::error_code ec;
      if (!fs::is_directory(folderOf(id), ec)) missing.push_back(id);
    }
  }
  for (int32_t id : missing) {
    if (deleteRows(id)) engine::log(TAG, "music %d lost its folder in a crash; its rows are dropped", id);
  }
}

std::string LibraryIndex::folderOf(int32_t id) const { return _libraryFolder + std::to_string(id); }

std::vector<library_music_t> LibraryIndex::listMusics() const {
  std::vector<library_music_t> musics;
  if (!_db) return musics;
  SqlStatement count(_db, "SELECT count(*) FROM musics");
  // Only a hint for the allocation; the list is right whatever the count says.
  if (count.step()) musics.reserve(static_cast<size_t>(count.integer(0)));
  SqlStatement rows(_db, (std::string(MUSIC_COLUMNS) + " ORDER BY id").c_str());
  while (rows.step()) musics.push_back(musicFromRow(rows, _libraryFolder));
  // Both in id order: one walk pairs the charts with their musics.
  SqlStatement charts(_db, (std::string(CHART_COLUMNS) + " ORDER BY music_id, difficulty").c_str());
  // Depends on both ORDER BY clauses. With musics 1000000000 and 1000000002, a chart of 1000000001
  // moves the walk on to 1000000002, finds no match and is skipped; the charts of 1000000002 then
  // still find their music.
  auto music = musics.begin();
  while (charts.step()) {
    const auto id = static_cast<int32_t>(charts.integer(0));
    while (music != musics.end() && music->id < id) ++music;
    if (music != musics.end() && music->id == id) music->charts.push_back(chartFromRow(charts));
  }
  return musics;
}

std::optional<library_music_t> LibraryIndex::getMusic(int32_t id) const {
  if (!_db) return std::nullopt;
  SqlStatement row(_db, (std::string(MUSIC_COLUMNS) + " WHERE id = ?1").c_str());
  row.bind(1, id);
  if (!row.step()) return std::nullopt;
  library_music_t music = musicFromRow(row, _libraryFolder);
  SqlStatement charts(_db, (std::string(CHART_COLUMNS) + " WHERE music_id = ?1 ORDER BY difficulty").c_str());
  charts.bind(1, id);
  while (charts.step()) music.charts.push_back(chartFromRow(charts));
  SqlStatement files(_db, "SELECT name FROM files WHERE music_id = ?1 ORDER BY name");
  files.bind(1, id);
  while (files.step()) music.files.push_back(files.text(0));
  return music;
}

// Looks in musics, not in ids, so a removed music gives 0 although its id stays reserved. 0 can
// stand for "none" because local ids start at FIRST_LOCAL_ID.
int32_t LibraryIndex::findSetKey(const std::string& setKey) const {
  SqlStatement row(_db, "SELECT id FROM musics WHERE set_key = ?1");
  row.bind(1, setKey);
  return row.step() ? static_cast<int32_t>(row.integer(0)) : 0;
}

// Several ids can come back, since set_digest is indexed but not unique, unlike set_key.
std::vector<int32_t> LibraryIndex::findSet(const std::string& setDigest) const {
  std::vector<int32_t> ids;
  SqlStatement rows(_db, "SELECT id FROM musics WHERE set_digest = ?1 ORDER BY id");
  rows.bind(1, setDigest);
  while (rows.step()) ids.push_back(static_cast<int32_t>(rows.integer(0)));
  return ids;
}

std::string LibraryIndex::makeStagingFolder() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string folder = _libraryFolder + STAGING_PREFIX + std::to_string(::getpid()) + "-" +
                               std::to_string(gStagingCount++) + "/";
    std::error_code ec;
    // create_directory returns false without an error when the folder exists, for instance one
    // left by an earlier process with the same pid; the loop then tries the next number.
    if (fs::create_directory(folder, ec)) return folder;
    if (ec) break;  // not "exists": the file system refuses
  }
  engine::log(TAG, "cannot make a staging folder in %s", _libraryFolder.c_str());
  return {};
}

// The highest id any folder already carries: a fresh index after a damaged one must not
// hand out an id whose folder is still there.
int32_t LibraryIndex::highestFolderId() const {
  int32_t highest = 0;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(_libraryFolder, ec)) {
    // Names that folderId rejects do not count, so with no music folder the result is 0.
    if (auto id = folderId(entry.path().filename().string())) highest = std::max(highest, *id);
  }
  return highest;
}

// Needs the write lock taken by BEGIN IMMEDIATE: otherwise two processes could read the same
// maximum and hand out one id twice. A rollback also takes back a newly reserved id.
int32_t LibraryIndex::assignId(const std::string& setKey) {
  SqlStatement known(_db, "SELECT id FROM ids WHERE set_key = ?1");
  known.bind(1, setKey);
  if (known.step()) return static_cast<int32_t>(known.integer(0));
  SqlStatement highest(_db, "SELECT max(id) FROM ids");
  int64_t next = FIRST_LOCAL_ID;
  // max over an empty table still returns one row, holding NULL, hence the isNull test. With
  // 1000000009 as the highest id the next is 1000000010; with no ids but a folder 1000000004 it is
  // 1000000005; with neither it is FIRST_LOCAL_ID.
  if (highest.step() && !highest.isNull(0)) {
    next = std::max<int64_t>(next, highest.integer(0) + 1);
  } else {
    next = std::max<int64_t>(next, int64_t{highestFolderId()} + 1);
  }
  // The sum is made in 64 bits, so passing 2147483647 is noticed here instead of wrapping to a
  // negative id.
  if (next > INT32_MAX) {
    engine::log(TAG, "no local ids left");
    return 0;
  }
  SqlStatement insert(_db, "INSERT INTO ids (set_key, id) VALUES (?1, ?2)");
  insert.bind(1, setKey).bind(2, next);
  return insert.run() ? static_cast<int32_t>(next) : 0;
}

// Runs inside addMusics' transaction and expects music.id to be set; on false the caller rolls
// back whatever was already inserted.
bool LibraryIndex::insertMusic(const staged_music_t& staged) {
  const library_music_t& m = staged.music;
  SqlStatement music(_db,
                     "INSERT INTO musics (id, set_key, set_digest, title, title_reading, artist, artist_reading, bpm,"
                     " source_name, audio_file, jacket_file, preview_ms, length_ms, lead_in_ms, imported_at_ms)"
                     " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
  music.bind(1, m.id).bind(2, m.setKey).bind(3, m.setDigest).bind(4, m.title).bind(5, m.titleReading);
  music.bind(6, m.artist).bind(7, m.artistReading).bind(8, m.bpm).bind(9, m.sourceName).bind(10, m.audioFile);
  music.bind(11, JACKET_NAME).bind(12, m.previewMs).bind(13, m.lengthMs).bind(14, m.leadInMs);
  music.bind(15, m.importedAtMs);
  if (!music.run()) return false;
  SqlStatement chart(_db,
                     "INSERT INTO charts (music_id, difficulty, format, file_name, chart_index, difficulty_name,"
                     " level, note_count) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  for (const library_chart_t& c : m.charts) {
    // One prepared statement serves all rows; it has to be reset before it can be bound and run
    // again.
    chart.reset();
    chart.bind(1, m.id).bind(2, c.difficulty).bind(3, c.format).bind(4, c.fileName).bind(5, c.chartIndex);
    chart.bind(6, c.difficultyName).bind(7, c.level).bind(8, c.noteCount);
    if (!chart.run()) return false;
  }
  SqlStatement file(_db, "INSERT INTO files (music_id, name, bytes) VALUES (?1, ?2, ?3)");
  // The list comes from the staging folder, so the set's files must be complete in it before
  // addMusics is called.
  for (const auto& [name, bytes] : filesBelow(withSlash(staged.stagedFolder) + FILES_FOLDER)) {
    file.reset();
    file.bind(1, m.id).bind(2, name).bind(3, bytes);
    if (!file.run()) return false;
  }
  return true;
}

bool LibraryIndex::addMusics(std::vector<staged_music_t>& musics, std::string* error) {
  // Writes through error without a null check, so callers must pass a valid pointer.
  auto fail = [&](const std::string& reason) {
    *error = reason;
    engine::log(TAG, "%s", reason.c_str());
    return false;
  };
  if (!_db) return fail("the library index is not open");
  if (!exec("BEGIN IMMEDIATE")) return fail(std::string("the library index is busy or damaged: ") + sqlite3_errmsg(_db));
  for (staged_music_t& staged : musics) {
    staged.music.id = assignId(staged.music.setKey);
    if (staged.music.id == 0 || !insertMusic(staged)) {
      // The message is copied before the ROLLBACK, which would replace the connection's last
      // error.
      const std::string reason = std::string("cannot add to the library index: ") + sqlite3_errmsg(_db);
      exec("ROLLBACK");
      return fail(reason);
    }
  }
  if (!exec("COMMIT")) return fail(std::string("cannot commit to the library index: ") + sqlite3_errmsg(_db));

  // The rows are committed by now, so a failure from here on is undone by hand with deleteRows,
  // not by a rollback.
  for (size_t i = 0; i < musics.size(); ++i) {
    library_music_t& music = musics[i].music;
    const std::string target = folderOf(music.id);
    std::error_code ec;
    // A folder under a fresh id is what a lost commit or a reset index left: nothing names it.
    fs::remove_all(target, ec);
    fs::rename(withoutSlash(musics[i].stagedFolder), target, ec);
    if (ec) {
      const std::string reason = "cannot move music " + std::to_string(music.id) + " into the library: " + ec.message();
      // If the second of three renames fails (i = 1), the rows of all three are deleted but only
      // the first folder, already in place, is removed; the other two are still in staging, which
      // the caller cleans up. The ids stay reserved.
      for (size_t j = 0; j < musics.size(); ++j) {
        deleteRows(musics[j].music.id);
        std::error_code ignored;
        if (j < i) fs::remove_all(folderOf(musics[j].music.id), ignored);
      }
      return fail(reason);
    }
    music.folder = target + "/";
    music.jacketFile = music.folder + JACKET_NAME;
  }
  return true;
}

bool LibraryIndex::deleteRows(int32_t id) {
  // Must not be called inside another transaction, since SQLite does not nest BEGIN; that is why
  // addMusics calls it only after its commit.
  if (!exec("BEGIN IMMEDIATE")) return false;
  for (const char* sql : {"DELETE FROM charts WHERE music_id = ?1", "DELETE FROM files WHERE music_id = ?1",
                          "DELETE FROM musics WHERE id = ?1"}) {
    SqlStatement remove(_db, sql);
    remove.bind(1, id);
    if (!remove.run()) {
      exec("ROLLBACK");
      return false;
    }
  }
  return exec("COMMIT");
}

bool LibraryIndex::removeMusic(int32_t id) {
  // The lookup tells an unknown id from a removed one, since a DELETE that matches no rows also
  // succeeds.
  if (!_db || !getMusic(id)) return false;
  if (!deleteRows(id)) return false;
  // Renamed first, so a crash halfway through the delete leaves a staging folder that the
  // next open removes, not half a music.
  const std::string doomed = _libraryFolder + STAGING_PREFIX + std::to_string(::getpid()) + "-removed-" +
                             std::to_string(id);
  std::error_code ec;
  fs::rename(folderOf(id), doomed, ec);
  // If the rename failed, the folder is deleted where it stands. The result stays true even when
  // files remain, because the rows are already gone and the music is no longer listed.
  fs::remove_all(ec ? folderOf(id) : doomed, ec);
  if (ec) engine::log(TAG, "music %d removed from the index; its files: %s", id, ec.message().c_str());
  return true;
}

bool LibraryIndex::hasSourceStamp(const source_stamp_t& stamp) const {
  // All three values must match, so a file whose size or modification time changed counts as
  // unseen.
  SqlStatement row(_db, "SELECT 1 FROM sources WHERE path = ?1 AND size = ?2 AND modified_ns = ?3");
  row.bind(1, stamp.path).bind(2, stamp.size).bind(3, stamp.modifiedNs);
  return row.step();
}

void LibraryIndex::recordSourceStamp(const source_stamp_t& stamp) {
  // path is the primary key, so a changed source replaces its old stamp and each path keeps one
  // row.
  SqlStatement row(_db, "INSERT OR REPLACE INTO sources (path, size, modified_ns, seen_at_ms) VALUES (?1, ?2, ?3, ?4)");
  row.bind(1, stamp.path).bind(2, stamp.size).bind(3, stamp.modifiedNs).bind(4, nowMs());
  if (!row.run()) engine::log(TAG, "cannot record the import source %s: %s", stamp.path.c_str(), sqlite3_errmsg(_db));
}

}  // namespace library
