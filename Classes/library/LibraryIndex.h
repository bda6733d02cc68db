// LibraryIndex.h: the local library's index, its own SQLite file "library.db" in the data
// directory (WAL), beside the folder "library/" that holds each music's files.
//
// Kept apart from the engine's key-value store: the library needs rows found by id and by
// set, and a set's rows written in one transaction; and a damaged library file can then
// never touch the player's results and settings.
//
// Ids are stable: a set's id is kept in "ids" for good, so a set imported again, even after
// its music was removed, gets its old id back (and with it the results stored under it).
//
// Adding musics: the importer writes each music's files into a staging folder
// ("library/.staging-<pid>-<n>/"); addMusics commits the rows, then renames the folders
// into place. A crash before the commit leaves only a staging folder; after it, a row
// whose folder may be missing. open() removes the staging folders of processes that are
// gone and, when it found any, drops rows whose folder is missing.
//
// One index per thread: each holds its own connection, and several may be open on one
// file at once (another process importing too); writers wait up to a few seconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/LibraryMusic.h"

struct sqlite3;

namespace library {

class LibraryIndex {
 public:
  static constexpr const char* FILE_NAME = "library.db";
  static constexpr const char* FOLDER_NAME = "library";
  static constexpr const char* STAGING_PREFIX = ".staging-";
  static constexpr const char* JACKET_NAME = "jacket.jpg";
  static constexpr const char* FILES_FOLDER = "files";

  // A music ready to be added: its record, and the folder holding its "jacket.jpg" and
  // "files/". The record's id, folder and jacketFile are set by addMusics.
  struct staged_music_t {
    library_music_t music;
    std::string stagedFolder;
  };

  // An import source seen by the start-up scan, recognised without reading it again.
  struct source_stamp_t {
    std::string path;  // relative to the scanned folder
    int64_t size = 0;
    int64_t modifiedNs = 0;
  };

  LibraryIndex() = default;
  ~LibraryIndex();
  LibraryIndex(const LibraryIndex&) = delete;
  LibraryIndex& operator=(const LibraryIndex&) = delete;

  // Opens (or makes) "<dataDir>/library.db" and "<dataDir>/library/". A file that is not a
  // usable database is moved aside ("library.db.broken-<time>") and a fresh one started,
  // with a log line; the files already under "library/" stay where they are. False, with
  // a log line, when no index can be opened.
  bool open(const std::string& dataDir);
  void close();
  bool isOpen() const { return _db != nullptr; }
  const std::string& libraryFolder() const { return _libraryFolder; }  // ends in "/"

  // ---- reading
  std::vector<library_music_t> listMusics() const;  // ascending ids; files left empty
  std::optional<library_music_t> getMusic(int32_t id) const;  // with its files
  int32_t findSetKey(const std::string& setKey) const;        // the music's id, 0 when none
  std::vector<int32_t> findSet(const std::string& setDigest) const;

  // ---- writing
  // A new empty staging folder under "library/", "" when it cannot be made. The caller
  // removes it (whatever addMusics moved out of it is gone from it).
  std::string makeStagingFolder();
  // Ids for the records (kept or new), the rows in one transaction, then each staged
  // folder renamed to "library/<id>/". False with *error set, and nothing left behind of
  // any of them, when a step fails.
  bool addMusics(std::vector<staged_music_t>& musics, std::string* error);
  // The music's rows, then its folder. Its id stays reserved for its set. False when no
  // such music or the rows could not be deleted.
  bool removeMusic(int32_t id);

  // ---- the start-up scan's sources
  bool hasSourceStamp(const source_stamp_t& stamp) const;
  void recordSourceStamp(const source_stamp_t& stamp);

 private:
  bool openDatabase(const std::string& path);
  bool createSchema();
  bool exec(const char* sql) const;
  void removeLeftovers();
  void dropRowsWithoutFolders();
  int32_t assignId(const std::string& setKey);  // inside a write transaction; 0 on failure
  bool insertMusic(const staged_music_t& staged);
  bool deleteRows(int32_t id);
  int32_t highestFolderId() const;
  std::string folderOf(int32_t id) const;  // "library/<id>", without the final "/"

  sqlite3* _db = nullptr;
  std::string _libraryFolder;
  mutable bool _damaged = false;  // set when the file itself is at fault
};

}  // namespace library
