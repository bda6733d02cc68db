// AssetBatchWriter.cpp: the writer and sync threads, and the batches' records on the main thread.
#include "platform/AssetBatchWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

#include "base/Scheduler.h"
#include "platform/AssetsManager.h"
#include "platform/NativeBridge.h"
#include "platform/NativeBridgeAndroid.h"
#include "platform/Utils.h"

namespace fs = std::filesystem;

namespace {

std::atomic<unsigned> gTempCounter{0};

// The file appears whole under its name or not at all. Its bytes reach the disk with the
// batch's sync, not here: that is what lets a batch share one sync.
bool writeWhole(const std::string& full, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  fs::create_directories(fs::path(full).parent_path(), ec);
  const std::string temp = full + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(gTempCounter++);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out.fail()) {
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, full, ec);
  if (ec) fs::remove(temp, ec);
  return !ec;
}

bool fsyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Everything written so far reaches the disk: the whole file system in one go where the
// system has syncfs, else each file and then each folder that got a new name.
bool syncToDisk(const std::string& directory, const std::vector<std::string>& files) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    if (synced) return true;
  }
  std::set<std::string> folders;
  bool ok = true;
  for (const std::string& file : files) {
    ok = fsyncPath(file, O_RDONLY) && ok;
    folders.insert(fs::path(file).parent_path().string());
  }
  for (const std::string& folder : folders) ok = fsyncPath(folder, O_RDONLY | O_DIRECTORY) && ok;
  return ok;
}

}  // namespace

AssetBatchWriter::AssetBatchWriter() : _directory(Utils::getWritableDirectory()) {
  _writer = std::thread([this] { writeLoop(); });
  _syncer = std::thread([this] { syncLoop(); });
}

AssetBatchWriter::~AssetBatchWriter() {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _stopping = true;
  }
  _changed.notify_all();
  _writer.join();
  _syncer.join();
}

void AssetBatchWriter::add(const std::string& path, std::vector<uint8_t> bytes, const std::string& hash) {
  if (!Utils::isSafeAssetPath(path)) {
    NativeBridgeAndroid::log("ASSETS: refused asset path \"%s\"", path.c_str());
    return;
  }
  File file{path, Utils::getAssetFileName(path), std::move(bytes), hash, engine::MainThreadQueue::beginOutsideWork()};
  {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_finishing) {
      NativeBridgeAndroid::log("ASSETS: %s added after the last batch, not written", path.c_str());
      return;
    }
    _toWrite.push_back(std::move(file));
  }
  _changed.notify_all();
}

void AssetBatchWriter::finish(Done done) {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_finishing) return;
    _finishing = true;
    _done = std::move(done);
    _finishWork = engine::MainThreadQueue::beginOutsideWork();
  }
  _changed.notify_all();
}

void AssetBatchWriter::writeLoop() {
  while (true) {
    File file;
    {
      std::unique_lock<std::mutex> lock(_mutex);
      _changed.wait(lock, [this] { return _stopping || !_toWrite.empty(); });
      if (_stopping) return;
      file = std::move(_toWrite.front());
      _toWrite.pop_front();
      _writing = true;
    }
    const bool ok = writeWhole(file.full, file.bytes);
    if (!ok) NativeBridgeAndroid::log("ASSETS: cannot write %s", file.full.c_str());
    file.bytes = {};
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _writing = false;
      if (!ok) {
        _failed.push_back(file.path);
      } else {
        if (_written.empty()) _batchStart = std::chrono::steady_clock::now();
        _written.push_back(std::move(file));
      }
    }
    _changed.notify_all();
  }
}

void AssetBatchWriter::syncLoop() {
  while (true) {
    std::vector<File> batch;
    {
      std::unique_lock<std::mutex> lock(_mutex);
      auto full = [this] { return _written.size() >= BATCH_FILES || (_finishing && isIdle() && !_written.empty()); };
      auto finished = [this] { return _finishing && isIdle() && _written.empty(); };
      while (!_stopping && !full() && !finished()) {
        if (_written.empty()) {
          _changed.wait(lock);
        } else if (_changed.wait_until(lock, _batchStart + BATCH_INTERVAL) == std::cv_status::timeout) {
          break;  // the batch's time is up
        }
      }
      if (_stopping) return;
      if (finished()) {
        // Posted after every batch's records, so done sees them all stored.
        engine::Scheduler::performFunctionInMainThread([done = std::move(_done), recorded = _recorded,
                                                        failed = std::move(_failed), work = std::move(_finishWork)] {
          if (done) done(recorded, failed);
        });
        return;
      }
      batch.swap(_written);
    }
    std::vector<std::string> files;
    std::vector<std::pair<std::string, std::string>> records;
    for (const File& file : batch) {
      files.push_back(file.full);
      records.emplace_back(file.path, file.hash);
    }
    const bool synced = syncToDisk(_directory, files);
    if (!synced) NativeBridgeAndroid::log("ASSETS: cannot sync %zu files to disk, not recorded", files.size());
    std::lock_guard<std::mutex> lock(_mutex);
    if (_stopping) return;  // durable, but nobody is left to take the records
    if (!synced) {
      for (const auto& record : records) _failed.push_back(record.first);
      continue;
    }
    _recorded += records.size();
    // The batch rides along for its files' outside-work marks: a virtual clock waits for the records.
    engine::Scheduler::performFunctionInMainThread([records = std::move(records), batch = std::move(batch)] {
      // As every downloaded file: kept out of the device's backups (the bridge is main-thread only).
      for (const File& file : batch) NativeBridge::getInstance()->excludeBackupFile(file.full);
      AssetsManager::getInstance()->recordAssetFiles(records);
    });
  }
}
