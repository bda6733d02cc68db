// SetImport.cpp: read, group, pair, check the audio, make the jacket, stage the files.
#include "library/SetImport.h"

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

// Two indices rather than pointers: groupCharts fills them, and prepareGroup looks them up in the
// same files vector, so that vector must not be reordered or shortened in between.
struct chart_ref_t {
  size_t file = 0;   // into the set's chart files
  size_t chart = 0;  // into that file's playable charts
};

// Rounds up, so a limit of one byte reads "1 MiB" and not "0 MiB"; exactly 256 << 20 bytes stays
// "256 MiB".
std::string mebibytes(uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB"; }

int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Compares the rounded tempos, not the raw ones: 149.6 and 150.3 give "150", while 90 and 180 give
// "90-180". No tempos give an empty text.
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

// Takes the later of a note's start and end, so it holds whether or not the note has an end time.
// A chart without notes and cues gives 0.
int64_t lastObjectMs(const imported_chart_t& chart) {
  int64_t last = 0;
  for (const imported_note_t& note : chart.notes) last = std::max({last, note.timeMs, note.endMs});
  for (const imported_cue_t& cue : chart.cues) last = std::max(last, cue.timeMs);
  return last;
}

// A new file with all of bytes; syncAll puts it on disk before the rename that publishes it.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  // This error is not looked at: if the folder could not be made, the open below fails and reports
  // it.
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  // O_EXCL refuses a path that exists already, so a target can be written only once; stage keeps
  // to that with its placed set.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  // write may take fewer bytes than asked, so the loop goes on from done, and a call interrupted
  // by a signal is repeated. Empty bytes skip the loop and leave an empty file, which counts as
  // success.
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // Writeback starts now; the wait for it comes once the whole set is written (syncAll).
  if (ok) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  // Kept before close, which may overwrite errno.
  const int savedErrno = errno;
  if (fd >= 0) ::close(fd);
  if (!ok) *error = "cannot write the library: " + std::string(std::strerror(savedErrno));
  return ok;
}

// Waits until the files are on disk, so that a music the index lists after a power cut
// has whole files.
bool syncAll(const std::vector<std::string>& paths, std::string* error) {
  for (const std::string& path : paths) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // fdatasync waits for the data and for the metadata needed to read it back, such as the file's
    // size. It works on a descriptor opened for reading.
    const bool ok = fd >= 0 && ::fdatasync(fd) == 0;
    const int savedErrno = errno;
    if (fd >= 0) ::close(fd);
    if (!ok) {
      *error = "cannot write the library: " + std::string(std::strerror(savedErrno));
      return false;
    }
  }
  return true;
}

// The same file in another music of the set: a second name for it where the file system
// allows, a copy where not.
bool linkOrCopy(const std::string& from, const std::string& to, std::string* error) {
  // One error code serves all three calls, each setting it anew: a folder that could not be made
  // shows up as a failed link and then a failed copy, and only the copy's error is reported. After
  // a link both names share the same bytes, so a change in place through one shows in the other.
  std::error_code ec;
  fs::create_directories(fs::path(to).parent_path(), ec);
  fs::create_hard_link(from, to, ec);
  if (!ec) return true;
  fs::copy_file(from, to, ec);
  if (ec) *error = "cannot write the library: " + ec.message();
  return !ec;
}

}  // namespace

// One chart file that could be read. Its bytes stay in memory until stage writes them, so the
// staged file is exactly what was parsed and digested.
struct SetImport::chart_file_t {
  std::string name;  // in the set
  std::vector<uint8_t> bytes;
  std::string digest;
  read_result_t result;
};

// Charts that will be paired together. An empty audio has two meanings, a chart that names no
// audio and one whose audio is not in the set; prepareGroup tells them apart by the music's
// audioFile.
struct SetImport::group_t {
  std::string folder;                // of its chart files in the set
  std::optional<std::string> audio;  // the audio file in the set, when found
  std::vector<chart_ref_t> charts;
};

// The set is held by reference and the index by plain pointer, so both must outlive this object.
// The limits are copied.
SetImport::SetImport(const SetSource& set, const import_limits_t& limits, LibraryIndex* index, KnownKey known)
    : _set(set), _limits(limits), _index(index), _known(std::move(known)) {}

void SetImport::skip(const std::string& file, const std::string& reason) {
  import_event_t event;
  event.kind = import_event_t::SKIPPED;
  event.file = EntryPath::printable(file);
  event.text = reason;
  _out.events.push_back(std::move(event));
}

// Checks the announced size against both limits before reading. With 900 MiB read of a 1024 MiB
// total, a 200 MiB file is refused (1100), but a later 100 MiB one still passes, since a refusal
// adds nothing to the sum.
bool SetImport::readLimited(const std::string& file, std::vector<uint8_t>& out, std::string* error) {
  const uint64_t size = _set.sizeOf(file);
  if (size > _limits.maxEntryBytes) {
    *error = "larger than " + mebibytes(_limits.maxEntryBytes);
    return false;
  }
  if (_bytesRead + size > _limits.maxTotalBytes) {
    *error = "the set's files are more than " + mebibytes(_limits.maxTotalBytes);
    return false;
  }
  if (!_set.read(file, out)) {
    *error = "unreadable";
    return false;
  }
  // Counts the bytes really received, for the whole set and not per group. A file read again for
  // another group counts again.
  _bytesRead += out.size();
  return true;
}

// Call it once: the result is moved out of _out, and the byte and folder counters are not set
// back. One group's failure does not stop the groups after it.
prepared_set_t SetImport::prepare() {
  for (const std::string& name : _set.unsafeNames()) skip(name, "unsafe path");
  if (_set.chartFiles().empty()) {
    _out.failure = "no chart files (" + ChartReaders::describe() + ") in " + EntryPath::printable(_set.name());
    return std::move(_out);
  }
  // The groups hold indices into files, so files must stay alive and unchanged until the last
  // group is prepared.
  const std::vector<chart_file_t> files = readCharts();
  const std::vector<group_t> groups = groupCharts(files);
  for (const group_t& group : groups) prepareGroup(files, group);
  if (groups.empty() && _out.failure.empty()) _out.failure = "no playable chart";
  return std::move(_out);
}

std::vector<SetImport::chart_file_t> SetImport::readCharts() {
  std::vector<chart_file_t> files;
  for (const std::string& name : _set.chartFiles()) {
    chart_file_t file;
    file.name = name;
    std::string error;
    // An unreadable or oversized file costs only itself; the other charts go on.
    if (!readLimited(name, file.bytes, &error)) {
      skip(_set.displayName(name), error);
      continue;
    }
    // A view into file.bytes, not a copy. The reader found by name is called unchecked, which
    // relies on chartFiles listing only extensions that the reader table knows.
    const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    file.result = ChartReaders::find(name)(text, name);
    for (const std::string& reason : file.result.skips) skip(_set.displayName(name), reason);
    // Taken over the raw bytes, so any edit of the file, even in a comment, makes it a different
    // chart file for the library.
    file.digest = ContentDigest::sha256Hex(file.bytes.data(), file.bytes.size());
    files.push_back(std::move(file));
  }
  return files;
}

// Charts of one set that play the same audio are one music's difficulties.
std::vector<SetImport::group_t> SetImport::groupCharts(const std::vector<chart_file_t>& files) const {
  std::vector<group_t> groups;
  std::map<std::string, size_t> groupOf;
  for (size_t f = 0; f < files.size(); ++f) {
    const imported_music_t& music = files[f].result.music;
    // Files their reader refused are still in the vector, with their skips already reported; they
    // join no group.
    if (!files[f].result.ok) continue;
    const std::string folder = EntryPath::folderOf(files[f].name);
    std::optional<std::string> audio;
    if (!music.audioFile.empty()) audio = _set.find(folder, music.audioFile);
    // The folder is part of the key, so equal audio names in two folders stay apart. Audio that
    // was not found gets "?" and its case-folded name, so charts missing the same file fail
    // together. Charts that name no audio share the bare "?", one group per folder.
    const std::string key = folder + "\n" + (audio ? *audio : "?" + EntryPath::foldCase(music.audioFile));
    // emplace leaves an existing entry as it is, so slot points to the group made first for this
    // key, and groups keep the order in which their first chart came.
    auto [slot, added] = groupOf.emplace(key, groups.size());
    if (added) groups.push_back({folder, audio, {}});
    for (size_t c = 0; c < music.charts.size(); ++c) groups[slot->second].charts.push_back({f, c});
  }
  return groups;
}

void SetImport::prepareGroup(const std::vector<chart_file_t>& files, const group_t& group) {
  auto chartAt = [&](const chart_ref_t& ref) -> const imported_chart_t& {
    return files[ref.file].result.music.charts[ref.chart];
  };
  // Built in the order of group.charts, so the indices that come back in the parts are indices
  // into group.charts.
  std::vector<pairing_chart_t> pairing;
  for (const chart_ref_t& ref : group.charts) {
    const imported_chart_t& chart = chartAt(ref);
    pairing.push_back({chart.level, chart.notes.size(), chart.difficultyName});
  }
  const std::vector<pairing_part_t> parts = DifficultyPairing::pair(pairing);
  // The file of the first part's first chart speaks for the whole group: its title, artist and
  // audio name are used for every part.
  const imported_music_t& music = files[group.charts[parts.front().charts.front()].file].result.music;

  // The set is its chart files' contents, whatever their names or the archive's.
  std::set<std::string> digests;
  // The set sorts the digests and drops duplicates: files with digests b, a, a are hashed as "a"
  // and "b", one per line. Renaming, reordering or doubling a file therefore leaves the set's
  // digest unchanged.
  for (const chart_ref_t& ref : group.charts) digests.insert(files[ref.file].digest);
  std::string joined;
  for (const std::string& digest : digests) joined += digest + "\n";
  const std::string setDigest = ContentDigest::sha256Hex(joined);

  std::vector<size_t> todo;
  for (size_t p = 0; p < parts.size(); ++p) {
    // A part is known by the set digest and its position, as in "<digest>#0" and "<digest>#1", the
    // same key stored below as setKey. This relies on pairing giving the same parts for the same
    // charts. Without a lookup function every part counts as new.
    const int32_t id = _known ? _known(setDigest + "#" + std::to_string(p)) : 0;
    if (id == 0) {
      todo.push_back(p);
      continue;
    }
    for (size_t d = 0; d < parts[p].charts.size(); ++d) {
      import_event_t event;
      event.kind = import_event_t::ALREADY;
      event.id = id;
      event.difficulty = static_cast<int>(d) + 1;
      event.text = chartAt(group.charts[parts[p].charts[d]]).difficultyName;
      _out.events.push_back(std::move(event));
      ++_out.alreadyCharts;
    }
  }
  // Leaves before the audio is read, so importing a known set again costs no decoding and makes no
  // staging folder.
  if (todo.empty()) return;
  std::vector<std::string> chartFiles;
  for (size_t p : todo) {
    for (size_t c : parts[p].charts) chartFiles.push_back(_set.displayName(files[group.charts[c].file].name));
  }
  auto skipAll = [&](const std::string& reason, bool retryable = false) {
    // One line per file: the charts of one StepMania file fail together.
    std::set<std::string> said;
    for (const std::string& file : chartFiles) {
      if (said.insert(file).second) skip(file, reason);
    }
    // The first reason is kept as the set's failure, while retryable stays true once any group has
    // set it.
    if (_out.failure.empty()) _out.failure = reason;
    _out.retryable = _out.retryable || retryable;
  };

  // The audio is decoded once: to know its length, and that it plays at all.
  int64_t lengthMs = 0;
  // Kept after measuring and handed to stage, so the audio is not read or counted a second time
  // for this group.
  std::vector<uint8_t> audio;
  if (!music.audioFile.empty()) {
    const std::string named = EntryPath::printable(music.audioFile);
    if (!group.audio) return skipAll("missing audio " + named);
    std::string error;
    if (!readLimited(*group.audio, audio, &error)) return skipAll("audio " + named + " " + error);
    lengthMs = sound::SoundFileDecoder::measureMs(audio.data(), audio.size(), *group.audio);
    if (lengthMs < 0) return skipAll("audio " + named + " does not decode (not MP3, Ogg Vorbis or WAVE)");
  } else {
    // Without audio the length comes from the latest object of all the group's charts, those
    // already in the library included: a last object at 95,000 ms gives 96,000.
    for (const chart_ref_t& ref : group.charts) lengthMs = std::max(lengthMs, lastObjectMs(chartAt(ref)) + KEYSOUND_TAIL_MS);
  }

  // A null index means a dry run. It comes after the audio checks, so a dry run reports the same
  // audio problems as a real import, but writes nothing.
  if (!_index) {
    for (size_t p : todo) {
      for (size_t c : parts[p].charts) {
        import_event_t event;
        event.kind = import_event_t::DRY_RUN;
        event.text = DryRunPrinter::print(chartAt(group.charts[c]));
        _out.events.push_back(std::move(event));
        ++_out.dryRunCharts;
      }
    }
    return;
  }

  // Made when the first group needs it and then shared by all groups of the set.
  if (_out.stagingFolder.empty()) _out.stagingFolder = _index->makeStagingFolder();
  if (_out.stagingFolder.empty()) return skipAll("cannot write the library folder", true);
  staged_batch_t batch;
  batch.chartFiles = chartFiles;
  const int64_t importedAt = nowMs();
  for (size_t p : todo) {
    const pairing_part_t& part = parts[p];
    LibraryIndex::staged_music_t one;
    // The counter runs through the whole set, not the group, so musics of different groups never
    // share a folder.
    one.stagedFolder = _out.stagingFolder + std::to_string(_stagedMusics++) + "/";
    library_music_t& m = one.music;
    const imported_music_t& meta = files[group.charts[part.charts.front()].file].result.music;
    m.setDigest = setDigest;
    m.setKey = setDigest + "#" + std::to_string(p);
    m.title = (music.title.empty() ? _set.name() : music.title) + part.titleSuffix;
    // An empty reading stays empty; the suffix alone would look like a reading.
    m.titleReading = music.titleReading.empty() ? std::string() : music.titleReading + part.titleSuffix;
    m.artist = music.artist;
    m.artistReading = music.artistReading;
    m.bpm = bpmText(chartAt(group.charts[part.charts.front()]).tempos);
    m.sourceName = _set.name();
    m.audioFile = group.audio.value_or("");
    m.lengthMs = lengthMs;
    // A preview outside 0..lengthMs - 1 is replaced by the point 30 percent in: 120,000 ms of
    // music gives 36,000.
    m.previewMs = meta.previewMs >= 0 && meta.previewMs < lengthMs ? meta.previewMs : lengthMs * PREVIEW_PERCENT / 100;
    // Two files paired into one music share its audio: the silence covers the earlier of them.
    for (size_t c : part.charts) m.leadInMs = std::max(m.leadInMs, files[group.charts[c].file].result.music.leadInMs);
    m.importedAtMs = importedAt;
    for (size_t d = 0; d < part.charts.size(); ++d) {
      const chart_ref_t& ref = group.charts[part.charts[d]];
      const imported_chart_t& chart = chartAt(ref);
      // Difficulties count from 1 in the part's order, as in the ALREADY events. The file name is
      // the one in the set, by which stage finds the file again.
      m.charts.push_back({static_cast<int>(d) + 1, chart.format, files[ref.file].name, static_cast<int>(ref.chart),
                          chart.difficultyName, chart.level, static_cast<int>(chart.notes.size())});
    }
    batch.musics.push_back(std::move(one));
  }
  // On failure the batch is not added to the result, so none of this group's musics are offered to
  // the index; files already written stay in the staging folder.
  const std::string failure = stage(files, group, audio, batch);
  if (!failure.empty()) return skipAll(failure, true);
  import_event_t event;
  event.kind = import_event_t::BATCH;
  // Read before the push_back below, when the size is still the index the new batch will get: 0
  // for the first.
  event.batch = _out.batches.size();
  _out.events.push_back(std::move(event));
  _out.batches.push_back(std::move(batch));
}

std::string SetImport::stage(const std::vector<chart_file_t>& files, const group_t& group,
                             const std::vector<uint8_t>& audio, staged_batch_t& batch) {
  std::map<std::string, const chart_file_t*> chartFiles;
  // Pointers into files, valid because the vector is not changed while staging.
  for (const chart_file_t& file : files) chartFiles[file.name] = &file;
  std::map<std::string, std::string> written;           // name in the set -> its first staged copy
  std::map<std::string, std::vector<uint8_t>> jackets;  // by background picture
  std::vector<std::string> synced;                      // every file written (links share them)
  std::string error;
  for (LibraryIndex::staged_music_t& one : batch.musics) {
    const std::string filesFolder = one.stagedFolder + LibraryIndex::FILES_FOLDER + "/";
    // Per music, where written spans the whole batch: placed stops a second write of the same
    // name, written turns the next music's copy into a link.
    std::set<std::string> placed;
    // A file of the set into this music's "files/": written once, linked into the others.
    auto place = [&](const std::string& name, const std::vector<uint8_t>* bytes) -> bool {
      if (!placed.insert(name).second) return true;
      const std::string target = filesFolder + name;
      if (auto first = written.find(name); first != written.end()) return linkOrCopy(first->second, target, &error);
      // Null bytes mean a file not yet in memory, a keysound, which is read here and dropped after
      // writing. Charts and audio come with their bytes.
      std::vector<uint8_t> read;
      if (!bytes) {
        if (!readLimited(name, read, &error)) {
          error = EntryPath::printable(name) + " " + error;
          return false;
        }
        bytes = &read;
      }
      if (!writeFile(target, *bytes, &error)) return false;
      written.emplace(name, target);
      synced.push_back(target);
      return true;
    };

    const imported_music_t& meta = chartFiles.at(one.music.charts.front().fileName)->result.music;
    for (const library_chart_t& chart : one.music.charts) {
      const chart_file_t* file = chartFiles.at(chart.fileName);
      if (!place(file->name, &file->bytes)) return error;
      for (const std::string& sound : file->result.music.sounds) {
        if (sound.empty()) continue;
        std::optional<std::string> found = _set.find(group.folder, sound);
        const size_t dot = sound.rfind('.'), slash = sound.find_last_of("/\\");
        // A dot counts as an extension only after the last slash: "kick.wav" gives "kick", but
        // "se.v2/kick" is kept whole.
        const std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? sound : sound.substr(0, dot);
        for (const char* extension : SOUND_EXTENSIONS) {
          // The name as given wins; after that the first extension in the list that exists. With
          // only "kick.ogg" in the set, "kick.wav" finds that.
          if (!found) found = _set.find(group.folder, stem + extension);
        }
        // A keysound that is there but cannot be read or written does fail the group.
        if (found && !place(*found, nullptr)) return error;  // a missing keysound only goes silent
      }
    }
    if (!one.music.audioFile.empty() && !place(one.music.audioFile, &audio)) return error;

    // Cached by the name the chart gives, so musics naming the same picture, or none, share one
    // result and it is made once.
    auto jacket = jackets.find(meta.jacketFile);
    if (jacket == jackets.end()) {
      std::vector<uint8_t> picture;
      std::string ignored;
      const auto found = meta.jacketFile.empty() ? std::nullopt : _set.find(group.folder, meta.jacketFile);
      // A picture that is missing, too large or unreadable is no reason to fail: picture stays
      // empty and one is generated from the title.
      if (found && readLimited(*found, picture, &ignored)) picture = JacketMaker::fromPicture(picture);
      if (picture.empty()) picture = JacketMaker::generate(meta.title.empty() ? _set.name() : meta.title);
      jacket = jackets.emplace(meta.jacketFile, std::move(picture)).first;
    }
    // Without one (a surface that could not be made) the screens show their stand-in picture.
    const std::string jacketPath = one.stagedFolder + LibraryIndex::JACKET_NAME;
    if (!jacket->second.empty()) {
      if (!writeFile(jacketPath, jacket->second, &error)) return error;
      synced.push_back(jacketPath);
    }
  }
  // Waiting comes last, so the writeback started by each writeFile can run in parallel. An empty
  // text means success.
  return syncAll(synced, &error) ? std::string() : error;
}

}  // namespace library
