// LibraryImporter.cpp: sets prepared on workers, said and committed in order.
#include "library/LibraryImporter.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <optional>
#include <thread>

#include "library/EntryPath.h"

namespace fs = std::filesystem;

namespace library {

// Runs an import in two halves: preparing, which may happen on several threads, and committing,
// which stays on the caller's thread. A prepared set carries a list of events, and commit replays
// them to the listener in order, adding a batch to the index where its event stands. Failures
// travel the same way, so an archive that cannot be opened is also reported in its turn. The index
// is shared by the workers' look-ups and the commits under _indexMutex, while importPaths has a
// mutex of its own for handing sets over.
void import_summary_t::add(const import_summary_t& other) {
  importedCharts += other.importedCharts;
  alreadyCharts += other.alreadyCharts;
  dryRunCharts += other.dryRunCharts;
  failedSets += other.failedSets;
  retryable = retryable || other.retryable;
  if (firstFailure.empty()) firstFailure = other.firstFailure;
}

int LibraryImporter::defaultThreads() {
  // hardware_concurrency may return 0 when the count is unknown; the clamp makes that one thread.
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

// A dry run drops the index even when one is given, so a null _index stands for "no look-ups" in
// prepareSet. Without a listener the calls go to _silent, which spares null checks.
LibraryImporter::LibraryImporter(LibraryIndex* index, options_t options, ImportListener* listener)
    : _index(options.dryRun ? nullptr : index), _options(options), _listener(listener ? listener : &_silent) {}

int32_t LibraryImporter::knownKey(const std::string& setKey) {
  // Held over the look-up and the removal, so no commit or other worker's look-up comes between
  // them.
  std::lock_guard<std::mutex> lock(_indexMutex);
  const int32_t id = _index->findSetKey(setKey);
  std::error_code ec;
  if (id == 0 || fs::is_directory(_index->libraryFolder() + std::to_string(id), ec)) return id;
  // Its folder was deleted by hand: the rows go, and the set comes in again under its id.
  _index->removeMusic(id);
  return 0;
}

prepared_set_t LibraryImporter::prepareSet(const SetSource& set) {
  SetImport::KnownKey known;
  // Left empty without an index, as knownKey uses _index unchecked.
  if (_index) known = [this](const std::string& setKey) { return knownKey(setKey); };
  return SetImport(set, _options.limits, _index, known).prepare();
}

prepared_set_t LibraryImporter::prepareSource(const import_source_t& source) {
  std::string error;
  std::unique_ptr<SetSource> set = ImportSources::open(source, _options.limits, &error);
  if (set) return prepareSet(*set);
  prepared_set_t failed;
  // The failure becomes an event instead of a direct listener call, since this may run on a worker
  // and the listener belongs to the importer's thread.
  failed.events.push_back({import_event_t::SKIPPED, EntryPath::printable(source.displayName), error});
  failed.failure = error;
  return failed;
}

import_summary_t LibraryImporter::importSet(const SetSource& set) {
  prepared_set_t prepared = prepareSet(set);
  return commit(prepared);
}

import_summary_t LibraryImporter::importSource(const import_source_t& source) {
  prepared_set_t prepared = prepareSource(source);
  return commit(prepared);
}

void LibraryImporter::commitBatch(staged_batch_t& batch, import_summary_t& summary, std::string* failure) {
  // Held from the duplicate check through addMusics. The listener is called under it too, so a
  // listener must not start another import on this importer.
  std::lock_guard<std::mutex> lock(_indexMutex);
  // A set prepared beside this one may have held the same charts and been added first.
  std::erase_if(batch.musics, [&](const LibraryIndex::staged_music_t& one) {
    const int32_t id = _index->findSetKey(one.music.setKey);
    if (id == 0) return false;
    for (const library_chart_t& chart : one.music.charts) {
      // Reported under the id already in the index, not the staged music's. The predicate runs
      // once per music, so its reports and counts are not doubled.
      _listener->imported(id, chart.difficulty, chart.difficultyName, true);
      ++summary.alreadyCharts;
    }
    return true;
  });
  if (batch.musics.empty()) return;
  std::string error;
  if (!_index->addMusics(batch.musics, &error)) {
    for (const std::string& file : batch.chartFiles) _listener->skipped(file, error);
    // The charts were playable and only storing them failed, so a later try may succeed.
    summary.retryable = true;
    if (failure->empty()) *failure = error;
    return;
  }
  for (const LibraryIndex::staged_music_t& one : batch.musics) {
    for (const library_chart_t& chart : one.music.charts) {
      _listener->imported(one.music.id, chart.difficulty, chart.difficultyName, false);
      ++summary.importedCharts;
    }
  }
}

import_summary_t LibraryImporter::commit(prepared_set_t& prepared) {
  import_summary_t summary;
  // These counts were made during preparation, so the ALREADY and DRY_RUN events below only
  // report; commitBatch adds to the summary.
  summary.alreadyCharts = prepared.alreadyCharts;
  summary.dryRunCharts = prepared.dryRunCharts;
  summary.retryable = prepared.retryable;
  std::string failure = prepared.failure;
  for (import_event_t& event : prepared.events) {
    switch (event.kind) {
      case import_event_t::SKIPPED: _listener->skipped(event.file, event.text); break;
      case import_event_t::ALREADY: _listener->imported(event.id, event.difficulty, event.text, true); break;
      case import_event_t::DRY_RUN: _listener->dryRun(event.text); break;
      case import_event_t::BATCH: commitBatch(prepared.batches[event.batch], summary, &failure); break;
    }
  }
  // Comes after all events, because the batches still need their staged files. An error in
  // removing it does not fail the set.
  if (!prepared.stagingFolder.empty()) {
    std::error_code ec;
    fs::remove_all(prepared.stagingFolder, ec);  // what addMusics moved out of it is gone from it
  }
  // A set with one imported chart and two skipped ones is no failure: failedSets stays 0 and the
  // reasons reach only the listener.
  if (!summary.anything()) {
    ++summary.failedSets;
    summary.firstFailure = failure.empty() ? "no playable chart" : failure;
  }
  return summary;
}

import_summary_t LibraryImporter::importPaths(const std::vector<std::string>& paths) {
  import_summary_t total;
  std::vector<refused_path_t> refused;
  const std::vector<import_source_t> sources = ImportSources::find(paths, &refused);
  for (const refused_path_t& path : refused) {
    _listener->skipped(EntryPath::printable(path.path), path.reason);
    ++total.failedSets;
    if (total.firstFailure.empty()) total.firstFailure = path.reason;
  }
  const size_t count = sources.size();
  // No more workers than sets: four threads for one set become one, and no sets give zero. Both
  // take the plain loop below.
  const size_t threads = std::min<size_t>(static_cast<size_t>(std::max(1, _options.threads)), count);
  if (threads <= 1) {
    for (size_t i = 0; i < count; ++i) {
      total.add(importSource(sources[i]));
      _listener->progress(i + 1, count);
    }
    return total;
  }

  // Workers prepare sets a little ahead of the commits, which follow the sets' order.
  const size_t ahead = 2 * threads;
  std::vector<std::optional<prepared_set_t>> ready(count);
  std::mutex mutex;
  std::condition_variable changed;
  // next is the first unclaimed set, committed the number finished; both are guarded by mutex.
  size_t next = 0, committed = 0;
  std::vector<std::thread> workers;
  for (size_t t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (;;) {
        size_t i = 0;
        {
          std::unique_lock<std::mutex> lock(mutex);
          // Bounds how many prepared sets can pile up. With 4 threads, ahead is 8, so after 3
          // commits the sets up to index 10 may be claimed. The first condition lets waiting
          // workers leave once all are claimed.
          changed.wait(lock, [&] { return next >= count || next < committed + ahead; });
          if (next >= count) return;
          i = next++;
        }
        prepared_set_t prepared = prepareSource(sources[i]);
        std::lock_guard<std::mutex> lock(mutex);
        ready[i] = std::move(prepared);
        // Workers and the committing thread wait on the same condition for different things, so
        // waking just one could wake the wrong one.
        changed.notify_all();
      }
    });
  }
  for (size_t i = 0; i < count; ++i) {
    prepared_set_t prepared;
    {
      std::unique_lock<std::mutex> lock(mutex);
      // Waits for this very set, even if later ones are ready.
      changed.wait(lock, [&] { return ready[i].has_value(); });
      prepared = std::move(*ready[i]);
      // A moved-from optional still holds a value, so it is emptied explicitly.
      ready[i].reset();
    }
    total.add(commit(prepared));
    _listener->progress(i + 1, count);
    // Taken only after the commit, so workers can claim and hand over sets while the index is
    // written.
    std::lock_guard<std::mutex> lock(mutex);
    committed = i + 1;
    changed.notify_all();
  }
  // Each set has been claimed by now, so the workers run out and end. They use this function's
  // locals and must be joined before it returns.
  for (std::thread& worker : workers) worker.join();
  return total;
}

}  // namespace library
