// LibraryImporter.cpp: one set at a time: read, group, pair, check the audio, stage, commit.
#include "library/LibraryImporter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "library/ChartReaders.h"
#include "library/ContentDigest.h"
#include "library/DifficultyPairing.h"
#include "library/DryRunPrinter.h"
#include "library/EntryPath.h"
#include "library/JacketMaker.h"
#include "sound/SoundFileDecoder.h"

namespace fs = std::filesystem;

namespace library {

namespace {

constexpr int64_t KEYSOUND_TAIL_MS = 1000;  // after a keysound-only chart's last object
constexpr int PREVIEW_PERCENT = 30;          // into the music, when the file gives no preview
// Keysound files in the wild often differ from the extension their chart gives.
constexpr const char* SOUND_EXTENSIONS[] = {".wav", ".ogg", ".mp3"};

struct chart_ref_t {
  size_t file = 0;   // into the set's chart files
  size_t chart = 0;  // into that file's playable charts
};

std::string mebibytes(uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB"; }

int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string bpmText(const std::vector<imported_tempo_t>& tempos) {
  if (tempos.empty()) return {};
  double low = tempos.front().bpm, high = low;
  for (const imported_tempo_t& tempo : tempos) {
    low = std::min(low, tempo.bpm);
    high = std::max(high, tempo.bpm);
  }
  const long lowText = std::lround(low), highText = std::lround(high);
  return lowText == highText ? std::to_string(lowText) : std::to_string(lowText) + "-" + std::to_string(highText);
}

int64_t lastObjectMs(const imported_chart_t& chart) {
  int64_t last = 0;
  for (const imported_note_t& note : chart.notes) last = std::max({last, note.timeMs, note.endMs});
  for (const imported_cue_t& cue : chart.cues) last = std::max(last, cue.timeMs);
  return last;
}

// A new file with all of bytes, on disk before the rename that publishes it.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  const int savedErrno = errno;
  if (fd >= 0) ::close(fd);
  if (!ok) *error = "cannot write the library: " + std::string(std::strerror(savedErrno));
  return ok;
}

// The same file in another music of the set: a second name for it where the file system
// allows, a copy where not.
bool linkOrCopy(const std::string& from, const std::string& to, std::string* error) {
  std::error_code ec;
  fs::create_directories(fs::path(to).parent_path(), ec);
  fs::create_hard_link(from, to, ec);
  if (!ec) return true;
  fs::copy_file(from, to, ec);
  if (ec) *error = "cannot write the library: " + ec.message();
  return !ec;
}

// Removes a staging folder whatever way the import leaves.
class StagingGuard {
 public:
  explicit StagingGuard(std::string folder) : _folder(std::move(folder)) {}
  ~StagingGuard() {
    std::error_code ec;
    if (!_folder.empty()) fs::remove_all(_folder, ec);
  }
  StagingGuard(const StagingGuard&) = delete;
  StagingGuard& operator=(const StagingGuard&) = delete;

 private:
  std::string _folder;
};

}  // namespace

struct LibraryImporter::chart_file_t {
  std::string name;  // in the set
  std::vector<uint8_t> bytes;
  std::string digest;
  read_result_t result;
};

struct LibraryImporter::group_t {
  std::string folder;                // of its chart files in the set
  std::optional<std::string> audio;  // the audio file in the set, when found
  std::vector<chart_ref_t> charts;
};

LibraryImporter::LibraryImporter(LibraryIndex* index, options_t options, ImportListener* listener)
    : _index(index), _options(options), _listener(listener ? listener : &_silent) {}

import_summary_t LibraryImporter::importPaths(const std::vector<std::string>& paths) {
  import_summary_t total;
  std::vector<refused_path_t> refused;
  const std::vector<import_source_t> sources = ImportSources::find(paths, &refused);
  for (const refused_path_t& path : refused) {
    _listener->skipped(EntryPath::printable(path.path), path.reason);
    fail(total, path.reason);
  }
  for (size_t i = 0; i < sources.size(); ++i) {
    const import_summary_t one = importSource(sources[i]);
    total.importedCharts += one.importedCharts;
    total.alreadyCharts += one.alreadyCharts;
    total.dryRunCharts += one.dryRunCharts;
    total.failedSets += one.failedSets;
    total.retryable = total.retryable || one.retryable;
    if (total.firstFailure.empty()) total.firstFailure = one.firstFailure;
    _listener->progress(i + 1, sources.size());
  }
  return total;
}

import_summary_t LibraryImporter::importSource(const import_source_t& source) {
  import_summary_t summary;
  std::string error;
  std::unique_ptr<SetSource> set = ImportSources::open(source, _options.limits, &error);
  if (!set) {
    _listener->skipped(EntryPath::printable(source.displayName), error);
    fail(summary, error);
    return summary;
  }
  return importSet(*set);
}

void LibraryImporter::fail(import_summary_t& summary, const std::string& reason) {
  ++summary.failedSets;
  if (summary.firstFailure.empty()) summary.firstFailure = reason;
}

bool LibraryImporter::readLimited(const SetSource& set, const std::string& file, std::vector<uint8_t>& out,
                                  std::string* error) {
  const uint64_t size = set.sizeOf(file);
  if (size > _options.limits.maxEntryBytes) {
    *error = "larger than " + mebibytes(_options.limits.maxEntryBytes);
    return false;
  }
  if (_bytesRead + size > _options.limits.maxTotalBytes) {
    *error = "the set's files are more than " + mebibytes(_options.limits.maxTotalBytes);
    return false;
  }
  if (!set.read(file, out)) {
    *error = "unreadable";
    return false;
  }
  _bytesRead += out.size();
  return true;
}

std::vector<LibraryImporter::chart_file_t> LibraryImporter::readCharts(const SetSource& set,
                                                                       import_summary_t& summary) {
  std::vector<chart_file_t> files;
  for (const std::string& name : set.chartFiles()) {
    chart_file_t file;
    file.name = name;
    std::string error;
    if (!readLimited(set, name, file.bytes, &error)) {
      _listener->skipped(EntryPath::printable(set.displayName(name)), error);
      continue;
    }
    const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    file.result = ChartReaders::find(name)(text, name);
    for (const std::string& reason : file.result.skips) {
      _listener->skipped(EntryPath::printable(set.displayName(name)), reason);
    }
    file.digest = ContentDigest::sha256Hex(file.bytes.data(), file.bytes.size());
    files.push_back(std::move(file));
  }
  return files;
}

import_summary_t LibraryImporter::importSet(const SetSource& set) {
  import_summary_t summary;
  _bytesRead = 0;
  for (const std::string& name : set.unsafeNames()) _listener->skipped(EntryPath::printable(name), "unsafe path");
  if (set.chartFiles().empty()) {
    fail(summary, "no chart files (" + ChartReaders::describe() + ") in " + EntryPath::printable(set.name()));
    return summary;
  }
  std::vector<chart_file_t> files = readCharts(set, summary);

  // Charts of one set that play the same audio are one music's difficulties.
  std::vector<group_t> groups;
  std::map<std::string, size_t> groupOf;
  for (size_t f = 0; f < files.size(); ++f) {
    const imported_music_t& music = files[f].result.music;
    if (!files[f].result.ok) continue;
    const std::string folder = EntryPath::folderOf(files[f].name);
    std::optional<std::string> audio;
    if (!music.audioFile.empty()) audio = set.find(folder, music.audioFile);
    const std::string key = folder + "\n" + (audio ? *audio : "?" + EntryPath::foldCase(music.audioFile));
    auto [slot, added] = groupOf.emplace(key, groups.size());
    if (added) groups.push_back({folder, audio, {}});
    for (size_t c = 0; c < music.charts.size(); ++c) groups[slot->second].charts.push_back({f, c});
  }
  std::string failure = groups.empty() ? "no playable chart" : "";
  for (const group_t& group : groups) {
    const std::string reason = importGroup(set, files, group, summary);
    if (failure.empty()) failure = reason;
  }
  if (!summary.anything()) fail(summary, failure.empty() ? "no playable chart" : failure);
  return summary;
}


std::string LibraryImporter::importGroup(const SetSource& set, const std::vector<chart_file_t>& files,
                                         const group_t& group, import_summary_t& summary) {
  auto chartAt = [&](const chart_ref_t& ref) -> const imported_chart_t& {
    return files[ref.file].result.music.charts[ref.chart];
  };
  std::vector<pairing_chart_t> pairing;
  for (const chart_ref_t& ref : group.charts) {
    const imported_chart_t& chart = chartAt(ref);
    pairing.push_back({chart.level, chart.notes.size(), chart.difficultyName});
  }
  const std::vector<pairing_part_t> parts = DifficultyPairing::pair(pairing);
  const imported_music_t& music = files[group.charts[parts.front().charts.front()].file].result.music;

  // The set is its chart files' contents, whatever their names or the archive's.
  std::set<std::string> digests;
  for (const chart_ref_t& ref : group.charts) digests.insert(files[ref.file].digest);
  std::string joined;
  for (const std::string& digest : digests) joined += digest + "\n";
  const std::string setDigest = ContentDigest::sha256Hex(joined);

  std::vector<size_t> todo;
  for (size_t p = 0; p < parts.size(); ++p) {
    const int32_t id = _index ? _index->findSetKey(setDigest + "#" + std::to_string(p)) : 0;
    if (id == 0) {
      todo.push_back(p);
      continue;
    }
    for (size_t d = 0; d < parts[p].charts.size(); ++d) {
      _listener->imported(id, static_cast<int>(d) + 1, chartAt(group.charts[parts[p].charts[d]]).difficultyName, true);
      ++summary.alreadyCharts;
    }
  }
  if (todo.empty()) return {};
  auto skipAll = [&](const std::string& reason) {
    for (size_t p : todo) {
      for (size_t c : parts[p].charts) {
        _listener->skipped(EntryPath::printable(set.displayName(files[group.charts[c].file].name)), reason);
      }
    }
    return reason;
  };

  // The audio is decoded once: to know its length, and that it plays at all.
  int64_t lengthMs = 0;
  std::vector<uint8_t> audio;
  if (!music.audioFile.empty()) {
    const std::string named = EntryPath::printable(music.audioFile);
    if (!group.audio) return skipAll("missing audio " + named);
    std::string error;
    if (!readLimited(set, *group.audio, audio, &error)) return skipAll("audio " + named + " " + error);
    auto decoded = sound::SoundFileDecoder::decode(audio.data(), audio.size(), *group.audio);
    if (!decoded) return skipAll("audio " + named + " does not decode (not MP3, Ogg Vorbis or WAVE)");
    lengthMs = static_cast<int64_t>(decoded->getSampleLength()) * 1000 / sound::SoundFileDecoder::MIX_FORMAT.rate;
  } else {
    for (const chart_ref_t& ref : group.charts) lengthMs = std::max(lengthMs, lastObjectMs(chartAt(ref)) + KEYSOUND_TAIL_MS);
  }

  if (_options.dryRun || !_index) {
    for (size_t p : todo) {
      for (size_t c : parts[p].charts) {
        _listener->dryRun(DryRunPrinter::print(chartAt(group.charts[c])));
        ++summary.dryRunCharts;
      }
    }
    return {};
  }

  const std::string staging = _index->makeStagingFolder();
  if (staging.empty()) {
    summary.retryable = true;
    return skipAll("cannot write the library folder");
  }
  StagingGuard guard(staging);
  std::vector<LibraryIndex::staged_music_t> staged;
  const int64_t importedAt = nowMs();
  for (size_t k = 0; k < todo.size(); ++k) {
    const pairing_part_t& part = parts[todo[k]];
    LibraryIndex::staged_music_t one;
    one.stagedFolder = staging + std::to_string(k) + "/";
    library_music_t& m = one.music;
    const imported_music_t& meta = files[group.charts[part.charts.front()].file].result.music;
    m.setDigest = setDigest;
    m.setKey = setDigest + "#" + std::to_string(todo[k]);
    m.title = (music.title.empty() ? set.name() : music.title) + part.titleSuffix;
    m.titleReading = music.titleReading.empty() ? std::string() : music.titleReading + part.titleSuffix;
    m.artist = music.artist;
    m.artistReading = music.artistReading;
    m.bpm = bpmText(chartAt(group.charts[part.charts.front()]).tempos);
    m.sourceName = set.name();
    m.audioFile = group.audio.value_or("");
    m.lengthMs = lengthMs;
    m.previewMs = meta.previewMs >= 0 && meta.previewMs < lengthMs ? meta.previewMs : lengthMs * PREVIEW_PERCENT / 100;
    m.leadInMs = meta.leadInMs;
    m.importedAtMs = importedAt;
    for (size_t d = 0; d < part.charts.size(); ++d) {
      const chart_ref_t& ref = group.charts[part.charts[d]];
      const imported_chart_t& chart = chartAt(ref);
      m.charts.push_back({static_cast<int>(d) + 1, chart.format, files[ref.file].name, static_cast<int>(ref.chart),
                          chart.difficultyName, chart.level, static_cast<int>(chart.notes.size())});
    }
    staged.push_back(std::move(one));
  }
  const std::string failure = storeMusics(set, files, group, audio, staged);
  if (!failure.empty()) {
    summary.retryable = true;
    return skipAll(failure);
  }
  for (const LibraryIndex::staged_music_t& one : staged) {
    for (const library_chart_t& chart : one.music.charts) {
      _listener->imported(one.music.id, chart.difficulty, chart.difficultyName, false);
      ++summary.importedCharts;
    }
  }
  return {};
}

std::string LibraryImporter::storeMusics(const SetSource& set, const std::vector<chart_file_t>& files,
                                         const group_t& group, const std::vector<uint8_t>& audio,
                                         std::vector<LibraryIndex::staged_music_t>& staged) {
  std::map<std::string, const chart_file_t*> chartFiles;
  for (const chart_file_t& file : files) chartFiles[file.name] = &file;
  std::map<std::string, std::string> written;  // name in the set -> its first staged copy
  std::map<std::string, std::vector<uint8_t>> jackets;  // by background picture
  std::string error;
  for (LibraryIndex::staged_music_t& one : staged) {
    const std::string filesFolder = one.stagedFolder + LibraryIndex::FILES_FOLDER + "/";
    std::set<std::string> placed;
    // A file of the set into this music's "files/": written once, linked into the others.
    auto place = [&](const std::string& name, const std::vector<uint8_t>* bytes) -> bool {
      if (!placed.insert(name).second) return true;
      const std::string target = filesFolder + name;
      if (auto first = written.find(name); first != written.end()) return linkOrCopy(first->second, target, &error);
      std::vector<uint8_t> read;
      if (!bytes) {
        if (!readLimited(set, name, read, &error)) {
          error = EntryPath::printable(name) + " " + error;
          return false;
        }
        bytes = &read;
      }
      if (!writeFile(target, *bytes, &error)) return false;
      written.emplace(name, target);
      return true;
    };

    const imported_music_t& meta = chartFiles.at(one.music.charts.front().fileName)->result.music;
    for (const library_chart_t& chart : one.music.charts) {
      const chart_file_t* file = chartFiles.at(chart.fileName);
      if (!place(file->name, &file->bytes)) return error;
      for (const std::string& sound : file->result.music.sounds) {
        if (sound.empty()) continue;
        std::optional<std::string> found = set.find(group.folder, sound);
        const std::string stem = sound.substr(0, sound.rfind('.'));
        for (const char* extension : SOUND_EXTENSIONS) {
          if (!found) found = set.find(group.folder, stem + extension);
        }
        if (found && !place(*found, nullptr)) return error;  // a missing keysound only goes silent
      }
    }
    if (!one.music.audioFile.empty() && !place(one.music.audioFile, &audio)) return error;

    auto jacket = jackets.find(meta.jacketFile);
    if (jacket == jackets.end()) {
      std::vector<uint8_t> picture;
      std::string ignored;
      const auto found = meta.jacketFile.empty() ? std::nullopt : set.find(group.folder, meta.jacketFile);
      if (found && readLimited(set, *found, picture, &ignored)) picture = JacketMaker::fromPicture(picture);
      if (picture.empty()) picture = JacketMaker::generate(meta.title.empty() ? set.name() : meta.title);
      jacket = jackets.emplace(meta.jacketFile, std::move(picture)).first;
    }
    // Without one (a surface that could not be made) the screens show their stand-in picture.
    if (!jacket->second.empty() && !writeFile(one.stagedFolder + LibraryIndex::JACKET_NAME, jacket->second, &error)) {
      return error;
    }
  }
  return _index->addMusics(staged, &error) ? std::string() : error;
}

}  // namespace library
