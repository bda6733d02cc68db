// AssetBatchWriter.h: downloaded asset files put on disk off the main thread, with their
// cache records committed in batches that stay crash-safe.
//
//   main thread     add(path, bytes, hash)
//   writer thread     -> temporary file, renamed to its name (whole or not there at all)
//   sync thread       -> a batch of written files, the file system synced once
//   main thread       -> the files kept out of backups, the batch's records stored under one commit
//
// A record is stored only after its file is whole under its name and on disk, so a crash
// or a power loss at any point leaves at worst files without records, which are not
// current (AssetsManager::isExistAssetFile) and are downloaded again; never a record for a
// missing or partial file. A batch is everything written since the last sync: it closes
// at BATCH_FILES files, BATCH_INTERVAL after its first file, or at finish(). One sync per
// batch costs one journal commit, where two fsyncs per file cost two each.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/MainThreadQueue.h"

class AssetBatchWriter {
 public:
  static constexpr size_t BATCH_FILES = 64;
  static constexpr std::chrono::milliseconds BATCH_INTERVAL{100};

  AssetBatchWriter();
  // Stops both threads after the file and the sync under way. Files still queued are not
  // written and the records of an unfinished batch are not stored: downloaded again next time.
  ~AssetBatchWriter();
  AssetBatchWriter(const AssetBatchWriter&) = delete;
  AssetBatchWriter& operator=(const AssetBatchWriter&) = delete;

  // Main thread. Queues the file under path, relative to the asset directory; a path
  // Utils::isSafeAssetPath refuses is dropped with a log line, and so is any add after finish().
  void add(const std::string& path, std::vector<uint8_t> bytes, const std::string& hash);

  // Main thread, once. Closes the last batch; when every file added has been recorded or
  // has failed, done runs on the main thread with how many were recorded and the paths
  // that could not be written or synced (they have no record).
  using Done = std::function<void(size_t recorded, const std::vector<std::string>& failed)>;
  void finish(Done done);

 private:
  struct File {
    std::string path;  // relative: the record's key
    std::string full;  // where it goes
    std::vector<uint8_t> bytes;
    std::string hash;
    std::shared_ptr<engine::MainThreadQueue::OutsideWork> work;  // until its record is stored
  };

  void writeLoop();
  void syncLoop();
  bool isIdle() const { return _toWrite.empty() && !_writing; }  // under _mutex

  std::mutex _mutex;
  std::condition_variable _changed;
  std::deque<File> _toWrite;
  std::vector<File> _written;  // whole under their names, not yet synced; bytes released
  std::chrono::steady_clock::time_point _batchStart;  // when the first of _written was written
  bool _writing = false;  // the writer holds a file taken from _toWrite
  bool _finishing = false;
  bool _stopping = false;
  size_t _recorded = 0;
  std::vector<std::string> _failed;
  Done _done;
  std::shared_ptr<engine::MainThreadQueue::OutsideWork> _finishWork;  // until done has run
  std::string _directory;  // the asset directory, whose file system is synced
  std::thread _writer;
  std::thread _syncer;
};
