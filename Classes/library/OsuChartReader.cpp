// OsuChartReader.cpp: the sections of an .osu file, its mania notes, timing points and lines.
#include "library/OsuChartReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>

namespace library {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kHeader = "osu file format v";
constexpr int kManiaMode = 3;
constexpr int kDefaultKeys = 5;  // the format's CircleSize when a file gives none
constexpr double kPlayfieldWidth = 512.0;
// The type field is a set of bits, so these are tested with & and other bits may be set beside
// them.
constexpr int kTypeCircle = 1;
constexpr int kTypeHold = 128;
constexpr int kEffectOmitFirstBar = 8;
constexpr int kDefaultMeter = 4;
constexpr double kMinBeatMs = 20.0;  // faster points get no lines: they would be a solid band
// Hours of lines at a brisk tempo; a chart's track holds no more (a stray far-off note
// must not cost a play hundreds of megabytes of events).
constexpr size_t kMaxLines = 100000;
// A time beyond a day is garbage; within it every time fits the play's 32-bit milliseconds.
constexpr double kMaxTimeMs = 24.0 * 3600 * 1000;
constexpr int64_t kMaxLeadInMs = 60000;  // the play holds the lead-in's silence in memory
constexpr double kFallbackBpm = 120.0;   // a file without a tempo still needs one
constexpr int64_t kDensityWindowMs = 1000;

enum class Section { NONE, GENERAL, METADATA, DIFFICULTY, EVENTS, TIMING, OBJECTS, OTHER };

using Values = std::map<std::string, std::string, std::less<>>;

struct timing_point_t {
  double timeMs = 0;
  double beatMs = 0;
  int meter = kDefaultMeter;
  bool omitFirstBar = false;
};

// What the parse found, before any rule of play is applied.
struct osu_file_t {
  bool hasHeader = false;
  Values general;
  Values metadata;
  Values difficulty;
  std::string background;
  std::vector<timing_point_t> points;  // uninherited points only, in file order
  int inheritedPoints = 0;
  std::vector<imported_note_t> notes;  // in file order
  int droppedObjects = 0;              // sliders and spinners
  int zeroHolds = 0;
  int malformedLines = 0;
  // Counted from 1 over every line, blank ones and comments included; 0 while no line was
  // malformed.
  int firstMalformedLine = 0;
};

std::string_view trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The fields are views into text and live only as long as it does. There is one field more than
// there are separators, so "a,,b" gives three with an empty one in the middle, and an empty text
// gives one empty field.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
    fields.push_back(trim(text.substr(start, at - start)));
    start = at + 1;
  }
  fields.push_back(trim(text.substr(start)));
  return fields;
}

// The whole field must be a number: "", "12px" and a value too large for T give nothing, and so
// does "12.5" when T is int. from_chars does not depend on the locale, so the decimal point is a
// '.' on every system.
template <class T>
std::optional<T> toNumber(std::string_view text) {
  text = trim(text);
  T value{};
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  // from_chars also reads "inf" and "nan", which would get through later comparisons and spoil the
  // arithmetic.
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

// Negative times are allowed, down to minus one day. The bound also keeps the later rounding to
// int64_t in range.
std::optional<double> toTime(std::string_view text) {
  auto time = toNumber<double>(text);
  if (!time || std::fabs(*time) > kMaxTimeMs) return std::nullopt;
  return time;
}

// Null means the key is absent, which differs from a key with an empty value: skipReason takes a
// missing Mode as 0 but an empty one as unknown. The pointer goes into the map.
const std::string* find(const Values& values, std::string_view key) {
  auto value = values.find(key);
  return value == values.end() ? nullptr : &value->second;
}

std::string valueOr(const Values& values, std::string_view key, std::string_view fallback = {}) {
  const std::string* value = find(values, key);
  return value ? *value : std::string(fallback);
}

// The match is case-sensitive. An unknown section becomes OTHER, so its lines are passed over
// without counting as malformed.
Section sectionOf(std::string_view name) {
  static const std::map<std::string_view, Section> kSections = {
      {"General", Section::GENERAL},   {"Metadata", Section::METADATA},
      {"Difficulty", Section::DIFFICULTY}, {"Events", Section::EVENTS},
      {"TimingPoints", Section::TIMING}, {"HitObjects", Section::OBJECTS},
  };
  auto section = kSections.find(name);
  return section == kSections.end() ? Section::OTHER : section->second;
}

// "Key: Value" or "Key:Value".
bool readValue(std::string_view line, Values& values) {
  // Only the first colon separates, so "Title:Re: Start" keeps "Re: Start" as its value. When a
  // key comes twice the later value wins.
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view key = trim(line.substr(0, colon));
  if (key.empty()) return false;
  values[std::string(key)] = std::string(trim(line.substr(colon + 1)));
  return true;
}

// Only the background ("0,0,file,..." or "Background,0,file,...") is ours; the rest is
// storyboard, whose lines are not judged here.
void readEvent(std::string_view line, osu_file_t& file) {
  // The first background found stays; later ones are ignored.
  if (!file.background.empty()) return;
  const size_t first = line.find(',');
  if (first == std::string_view::npos) return;
  const std::string_view type = trim(line.substr(0, first));
  if (type != "0" && type != "Background") return;
  const size_t second = line.find(',', first + 1);
  if (second == std::string_view::npos) return;
  std::string_view name = trim(line.substr(second + 1));
  if (name.starts_with('"')) {
    // The opening quote is at 0, so close - 1 is the length of the name: in "bg,1.jpg" with its
    // quotes the closing one is at 9 and the name has 8 characters. Without a closing quote the
    // rest of the line is taken.
    const size_t close = name.find('"', 1);  // a quoted name may hold commas
    name = name.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
  } else {
    name = trim(name.substr(0, name.find(',')));
  }
  file.background = std::string(name);
}

// time,beatLength,meter,sampleSet,sampleIndex,volume,uninherited,effects; old files stop
// after beatLength, and then a positive beat length is what marks an uninherited point.
bool readTimingPoint(std::string_view line, osu_file_t& file) {
  const auto fields = split(line, ',');
  if (fields.size() < 2) return false;
  const auto time = toTime(fields[0]);
  const auto beatMs = toNumber<double>(fields[1]);
  if (!time || !beatMs) return false;
  timing_point_t point{*time, *beatMs};
  if (fields.size() > 2) {
    const auto meter = toNumber<int>(fields[2]);
    if (!meter) return false;
    // A meter of zero or less keeps the default, because addLines takes the beat number modulo the
    // meter.
    if (*meter > 0) point.meter = *meter;
  }
  // The sign decides only when the line is too short to hold the flag; with seven fields or more
  // the flag overrides it.
  bool uninherited = *beatMs > 0;
  if (fields.size() > 6) {
    const auto flag = toNumber<int>(fields[6]);
    if (!flag) return false;
    uninherited = *flag != 0;
  }
  if (fields.size() > 7) {
    const auto effects = toNumber<int>(fields[7]);
    if (!effects) return false;
    point.omitFirstBar = (*effects & kEffectOmitFirstBar) != 0;
  }
  // Must come before the check on beatMs: an inherited point normally carries a negative value
  // there, and would otherwise be counted as malformed.
  if (!uninherited) {
    ++file.inheritedPoints;
    return true;
  }
  // Every stored point thus has a positive beat length, which the division in addTempos and the
  // stepping in addLines rely on.
  if (*beatMs <= 0) return false;
  file.points.push_back(point);
  return true;
}

// Splits the playfield's width into equal lanes. With 5 lanes, for example, x = 256 gives 2.5 and
// so lane 2. The clamp puts x = 512 and anything beyond in the last lane, and comes before the
// cast because a double outside int's range must not be converted.
int laneOf(double x) {
  const double lane = std::floor(x * LANE_COUNT / kPlayfieldWidth);
  return static_cast<int>(std::clamp(lane, 0.0, LANE_COUNT - 1.0));
}

// x,y,time,type,hitSound,objectParams,hitSample; a hold's params are "endTime:hitSample".
bool readHitObject(std::string_view line, osu_file_t& file) {
  const auto fields = split(line, ',');
  if (fields.size() < 4) return false;
  const auto x = toNumber<double>(fields[0]);
  const auto time = toTime(fields[2]);
  const auto type = toNumber<int>(fields[3]);
  if (!x || !time || !type) return false;
  imported_note_t note;
  note.timeMs = std::llround(*time);
  note.lane = laneOf(*x);
  // Tested before the circle bit, so an object with both set is read as a hold.
  if (*type & kTypeHold) {
    if (fields.size() < 6) return false;
    const std::string_view params = fields[5];
    // Without a ':' find gives npos and the whole field is taken as the end time.
    const auto end = toTime(params.substr(0, params.find(':')));
    if (!end) return false;
    const int64_t endMs = std::llround(*end);
    // A hold that ends at or before its start keeps the default endMs and is stored as a tap.
    if (endMs > note.timeMs) {
      note.endMs = endMs;
    } else {
      ++file.zeroHolds;
    }
  } else if (!(*type & kTypeCircle)) {
    // Well formed but not playable here, so it returns true and stays out of the malformed count.
    ++file.droppedObjects;
    return true;
  }
  file.notes.push_back(note);
  return true;
}

// Goes line by line and hands each one to the reader of the current section. A bad line is counted
// and skipped, so one of them does not cost the whole chart.
osu_file_t parse(std::string_view text) {
  osu_file_t file;
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  Section section = Section::NONE;
  int lineNumber = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    // May go one past the end of the text after the last line, which the loop's condition allows
    // for.
    start = end + 1;
    ++lineNumber;
    if (raw.ends_with('\r')) raw.remove_suffix(1);
    // raw is kept beside the trimmed line because the events section tells storyboard commands by
    // their indentation.
    const std::string_view line = trim(raw);
    if (line.empty() || line.starts_with("//")) continue;
    if (!file.hasHeader) {
      // Judged on the first line that is neither blank nor a comment. Returning here leaves
      // hasHeader false, which skipReason reports.
      if (!line.starts_with(kHeader)) return file;  // not an .osu file: read nothing more
      file.hasHeader = true;
      continue;
    }
    if (line.front() == '[' && line.back() == ']') {
      section = sectionOf(line.substr(1, line.size() - 2));
      continue;
    }
    bool wellFormed = true;
    switch (section) {
      case Section::GENERAL: wellFormed = readValue(line, file.general); break;
      case Section::METADATA: wellFormed = readValue(line, file.metadata); break;
      case Section::DIFFICULTY: wellFormed = readValue(line, file.difficulty); break;
      case Section::EVENTS:
        // Indented lines are storyboard commands.
        if (raw.front() != ' ' && raw.front() != '_') readEvent(line, file);
        break;
      case Section::TIMING: wellFormed = readTimingPoint(line, file); break;
      case Section::OBJECTS: wellFormed = readHitObject(line, file); break;
      case Section::NONE:
      case Section::OTHER: break;
    }
    // The old count is compared, so only the first bad line is remembered.
    if (!wellFormed && file.malformedLines++ == 0) file.firstMalformedLine = lineNumber;
  }
  return file;
}

// Why a file's chart does not play, or empty when it may.
std::string skipReason(const osu_file_t& file) {
  if (!file.hasHeader) return "not an osu file";
  const std::string* modeText = find(file.general, "Mode");
  // A file without Mode counts as mode 0 and is therefore skipped with "mode=0".
  const auto mode = modeText ? toNumber<int>(*modeText) : std::optional<int>(0);
  if (!mode) return "mode=unknown";
  if (*mode != kManiaMode) return "mode=" + std::to_string(*mode);
  const std::string* sizeText = find(file.difficulty, "CircleSize");
  // Read as a double so that "4.0" is accepted as well as "4". The range check comes before
  // lround, whose result must fit a long.
  const auto size = sizeText ? toNumber<double>(*sizeText) : std::optional<double>(kDefaultKeys);
  if (!size || *size < 0 || *size > 1000) return "keys=unknown";
  const long keys = std::lround(*size);
  if (keys != LANE_COUNT) return "keys=" + std::to_string(keys);
  return {};
}

std::string counted(const char* what, int count) { return std::string(what) + " count=" + std::to_string(count); }

// Sorted by time, then lane, without the notes that start inside, or where, an earlier
// note of their lane starts or ends. Returns how many were dropped.
int keepPlayableNotes(std::vector<imported_note_t>& notes) {
  // Notes at the same time and lane keep their file order, so the first in the file stays, tap or
  // hold. NoteOrder differs: it prefers the long one.
  std::stable_sort(notes.begin(), notes.end(), [](const imported_note_t& a, const imported_note_t& b) {
    return a.timeMs != b.timeMs ? a.timeMs < b.timeMs : a.lane < b.lane;
  });
  std::array<int64_t, LANE_COUNT> busyUntil;
  // The lowest value lets through a first note at any time, negative ones included.
  busyUntil.fill(std::numeric_limits<int64_t>::min());
  const size_t before = notes.size();
  // Relies on the sorted order, with busyUntil carried from note to note. A hold from 1000 to 2000
  // drops a note at 2000 and keeps one at 2001; a dropped note does not extend the busy time.
  std::erase_if(notes, [&](const imported_note_t& note) {
    int64_t& busy = busyUntil[static_cast<size_t>(note.lane)];
    if (note.timeMs <= busy) return true;
    busy = note.isLong() ? note.endMs : note.timeMs;
    return false;
  });
  return static_cast<int>(before - notes.size());
}

struct lines_made_t {
  int fastPoints = 0;      // points too fast to get lines
  std::optional<int64_t> stoppedAt;  // where kMaxLines was reached
};

// Bar and beat lines of each point up to the next point or endMs.
lines_made_t addLines(const std::vector<timing_point_t>& points, int64_t endMs, imported_chart_t& chart) {
  lines_made_t made;
  for (size_t i = 0; i < points.size() && !made.stoppedAt; ++i) {
    const timing_point_t& point = points[i];
    // A fast point still ends the lines of the point before it, so its own stretch stays empty.
    if (point.beatMs < kMinBeatMs) {
      ++made.fastPoints;
      continue;
    }
    // A line exactly on the next point is left to that point, which starts a new bar there. The
    // last point has no such limit and runs up to and including endMs.
    const double stop = i + 1 < points.size() ? points[i + 1].timeMs : std::numeric_limits<double>::infinity();
    for (int64_t beat = 0;; ++beat) {
      // From the point each time, so that rounding never accumulates.
      const double time = point.timeMs + static_cast<double>(beat) * point.beatMs;
      if (time >= stop || time > static_cast<double>(endMs)) break;
      // Bars and beats count together. stoppedAt also ends the outer loop, so no later point adds
      // lines.
      if (chart.barTimesMs.size() + chart.beatTimesMs.size() >= kMaxLines) {
        made.stoppedAt = std::llround(time);
        break;
      }
      // Beat 0 is a bar. A point at 1000 with 500 ms beats and meter 4 gives bars at 1000 and
      // 3000, and beats at 1500, 2000 and 2500.
      if (beat % point.meter != 0) {
        chart.beatTimesMs.push_back(std::llround(time));
      } else if (beat > 0 || !point.omitFirstBar) {
        chart.barTimesMs.push_back(std::llround(time));
      }
    }
  }
  // A point a fraction of a millisecond after a line rounds onto it: one line there, a bar.
  auto& bars = chart.barTimesMs;
  auto& beats = chart.beatTimesMs;
  bars.erase(std::unique(bars.begin(), bars.end()), bars.end());
  beats.erase(std::unique(beats.begin(), beats.end()), beats.end());
  std::erase_if(beats, [&](int64_t time) { return std::binary_search(bars.begin(), bars.end(), time); });
  return made;
}

// A beat of 500 ms becomes 120 BPM. Points too fast for lines still give a tempo.
void addTempos(const std::vector<timing_point_t>& points, imported_chart_t& chart) {
  for (const timing_point_t& point : points) {
    chart.tempos.push_back({std::llround(point.timeMs), 60000.0 / point.beatMs});
  }
  // Needs notes that are sorted and not empty. With a first note at 1200 and a first point at
  // 5000, that point's tempo is added again at 1200.
  const int64_t firstNote = chart.notes.front().timeMs;
  if (chart.tempos.empty()) {
    chart.tempos.push_back({firstNote, kFallbackBpm});
    chart.remarks.push_back("missing=timing-points tempo=" + std::to_string(std::lround(kFallbackBpm)));
  } else if (chart.tempos.front().timeMs > firstNote) {
    // The first tempo holds from the start, as the file's first point does.
    chart.tempos.insert(chart.tempos.begin(), {firstNote, chart.tempos.front().bpm});
  }
}

// All notes are looked at, because a hold in one lane may end after the last note of another has
// started. notes must not be empty.
int64_t chartEndMs(const std::vector<imported_note_t>& notes) {
  int64_t end = notes.front().timeMs;
  for (const imported_note_t& note : notes) end = std::max({end, note.timeMs, note.endMs});
  return end;
}

std::string stemOf(std::string_view fileName) {
  const size_t slash = fileName.find_last_of("/\\");
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  return std::string(fileName.substr(0, fileName.rfind('.')));
}

// A value that is missing, unreadable or beyond a day gives the fallback.
int64_t msValue(const Values& values, std::string_view key, int64_t fallback) {
  const std::string* text = find(values, key);
  const auto time = text ? toTime(*text) : std::nullopt;
  return time ? std::llround(*time) : fallback;
}

// Title = the Unicode spelling when there is one, with the Latin one as its reading.
void readNames(const Values& metadata, std::string_view key, std::string& name, std::string& reading) {
  const std::string latin = valueOr(metadata, key);
  const std::string unicode = valueOr(metadata, std::string(key) + "Unicode");
  name = unicode.empty() ? latin : unicode;
  reading = unicode.empty() ? std::string() : latin;
}

imported_music_t musicOf(const osu_file_t& file, std::vector<std::string>& remarks) {
  imported_music_t music;
  readNames(file.metadata, "Title", music.title, music.titleReading);
  readNames(file.metadata, "Artist", music.artist, music.artistReading);
  music.audioFile = valueOr(file.general, "AudioFilename");
  music.jacketFile = file.background;
  const int64_t preview = msValue(file.general, "PreviewTime", -1);
  // Every negative value becomes -1, the mark for no preview time.
  music.previewMs = preview >= 0 ? preview : -1;
  const int64_t leadIn = std::max<int64_t>(0, msValue(file.general, "AudioLeadIn", 0));
  // The limit is applied to the value kept, while the remark below tells the one the file asked
  // for.
  music.leadInMs = std::min(leadIn, kMaxLeadInMs);
  if (leadIn > kMaxLeadInMs) {
    remarks.push_back("clamped=lead-in from=" + std::to_string(leadIn) + " to=" + std::to_string(kMaxLeadInMs));
  }
  return music;
}

// Moves the notes out of file, so they are read from the chart afterwards. A chart without notes
// returns early, since the level, the end time and the tempos all need at least one; read turns
// that into a skip.
imported_chart_t chartOf(osu_file_t& file, std::string_view fileName) {
  imported_chart_t chart;
  chart.format = "osu";
  chart.sourceFile = std::string(fileName);
  chart.difficultyName = valueOr(file.metadata, "Version");
  if (chart.difficultyName.empty()) chart.difficultyName = stemOf(fileName);
  const int overlapping = keepPlayableNotes(file.notes);
  chart.notes = std::move(file.notes);
  if (chart.notes.empty()) return chart;
  chart.level = OsuChartReader::densityLevel(chart.notes);
  // Stable, so of two points at the same time the later in the file comes second. The first then
  // has no room for lines, and the second one's beat and meter draw them.
  std::stable_sort(file.points.begin(), file.points.end(),
                   [](const timing_point_t& a, const timing_point_t& b) { return a.timeMs < b.timeMs; });
  const lines_made_t lines = addLines(file.points, chartEndMs(chart.notes), chart);
  addTempos(file.points, chart);

  auto& remarks = chart.remarks;
  if (file.malformedLines > 0) {
    remarks.push_back(counted("skipped=malformed-lines", file.malformedLines) +
                      " first-line=" + std::to_string(file.firstMalformedLine));
  }
  if (file.inheritedPoints > 0) remarks.push_back(counted("ignored=scroll-speed-points", file.inheritedPoints));
  if (lines.fastPoints > 0) remarks.push_back(counted("no-lines=fast-timing-points", lines.fastPoints));
  if (lines.stoppedAt) {
    remarks.push_back("stopped=lines at=" + std::to_string(*lines.stoppedAt) + " count=" + std::to_string(kMaxLines));
  }
  if (file.droppedObjects > 0) remarks.push_back(counted("dropped=sliders-spinners", file.droppedObjects));
  if (overlapping > 0) remarks.push_back(counted("dropped=overlapping-notes", overlapping));
  if (file.zeroHolds > 0) remarks.push_back(counted("changed=zero-length-holds", file.zeroHolds) + " to=tap");
  return chart;
}

}  // namespace

// Gives either one music with one chart and ok set, or a skip reason with ok left unset.
read_result_t OsuChartReader::read(std::string_view text, std::string_view fileName) {
  read_result_t result;
  osu_file_t file = parse(text);
  if (std::string reason = skipReason(file); !reason.empty()) {
    result.skips.push_back(std::move(reason));
    return result;
  }
  imported_chart_t chart = chartOf(file, fileName);
  if (chart.notes.empty()) {
    result.skips.push_back("no hit objects");
    return result;
  }
  // Must run before the chart is moved away, since it may add the lead-in remark to it.
  result.music = musicOf(file, chart.remarks);
  result.music.charts.push_back(std::move(chart));
  result.ok = true;
  return result;
}

// A hold counts as two actions, its press and its release. The result mixes the mean rate per
// second over the chart with its busiest second.
int OsuChartReader::densityLevel(const std::vector<imported_note_t>& notes) {
  std::vector<int64_t> actions;
  for (const imported_note_t& note : notes) {
    actions.push_back(note.timeMs);
    if (note.isLong()) actions.push_back(note.endMs);
  }
  // The span below reads the first and last action, so an empty list has to leave here.
  if (actions.empty()) return LEVEL_MIN;
  std::sort(actions.begin(), actions.end());
  // At least one second, so a chart whose actions all fall together neither divides by zero nor
  // gets an inflated mean.
  const double seconds = std::max(1.0, static_cast<double>(actions.back() - actions.front()) / 1000.0);
  const double mean = static_cast<double>(actions.size()) / seconds;
  size_t peak = 0;
  // A sliding window: first moves up until the actions from first to last span less than a second.
  // Actions at 0, 500, 999 and 1000 give a peak of 3, as 0 and 1000 are a full second apart.
  for (size_t first = 0, last = 0; last < actions.size(); ++last) {
    while (actions[last] - actions[first] >= kDensityWindowMs) ++first;
    peak = std::max(peak, last - first + 1);
  }
  // A mean of 5 and a peak of 9 give 3.5 + 2.7 = 6.2, so level 6 if the limits allow it.
  const double density = 0.7 * mean + 0.3 * static_cast<double>(peak);
  return static_cast<int>(std::lround(std::clamp(density, double{LEVEL_MIN}, double{LEVEL_MAX})));
}

}  // namespace library
