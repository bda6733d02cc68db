// StepManiaChartReader.cpp: tags to song and chart fields, then each kb7 chart's rows to
// beats and beats to ms.
#include "library/StepManiaChartReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "library/BeatTimeline.h"
#include "library/MsdTags.h"
#include "library/NoteOrder.h"
#include "library/TextDecoder.h"

namespace library {

namespace {

// Reading runs in stages. The text is decoded and cut into tags, and readTags gathers them as raw
// strings in a song_tags_t, because a chart's timing can only be chosen once both the song's and
// the chart's tags are known. For each chart of the played type, ChartBuilder builds a
// BeatTimeline from the timing tags and sends every note through it to get milliseconds. What lies
// too early is then cut, and only after that is the lead-in measured. Song metadata is copied only
// when at least one chart survives.
constexpr std::string_view PLAYED_STEPS = "kb7-single";
constexpr double ROWS_PER_BEAT = 48;  // StepMania's timing grid
// The most silence a chart gets before its music: the play holds it in memory. What a huge
// #OFFSET puts earlier than that is dropped.
constexpr int64_t MAX_LEAD_IN_MS = 60000;

// Timing tags as written; absent ones are nullopt.
struct timing_tags_t {
  std::optional<std::string> offset, bpms, stops, delays, warps;
  // A tag written with an empty value still counts as present, so an empty #STOPS alone switches a
  // chart to its own timing.
  bool any() const { return offset || bpms || stops || delays || warps; }
};

struct chart_tags_t {
  std::string stepsType, description, difficulty, meter, notes;
  timing_tags_t timing;
};

struct song_tags_t {
  std::string title, titleReading, artist, artistReading, music, jacket, banner, background;
  std::optional<std::string> sampleStart, sampleLength;
  timing_tags_t timing;
  std::vector<chart_tags_t> charts;
};

std::string trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  // Without this check, text that is all blanks would reach substr with npos and throw.
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(first, last - first + 1));
}

// Only ASCII letters change, whatever the locale, so the bytes of multi-byte UTF-8 characters pass
// through intact.
std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The whole trimmed text must be one finite number: " 120.5 " gives 120.5, while "12x", an empty
// text and "inf" give nullopt.
std::optional<double> parseNumber(std::string_view text) {
  const std::string t = trim(text);
  const char* first = t.data();
  // from_chars does not accept a leading plus sign, so it is stepped over here.
  if (!t.empty() && t[0] == '+') ++first;
  double value = 0;
  const auto [end, ec] = std::from_chars(first, t.data() + t.size(), value);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// False means the tag is not a timing tag, which lets readTags go on to try the song's other
// fields. When a tag is repeated, the last one wins; stops and freezes share one slot.
bool readTimingTag(const msd_tag_t& tag, timing_tags_t* timing) {
  const std::string& value = tag.values[0];
  if (tag.name == "OFFSET") timing->offset = value;
  else if (tag.name == "BPMS") timing->bpms = value;
  else if (tag.name == "STOPS" || tag.name == "FREEZES") timing->stops = value;
  else if (tag.name == "DELAYS") timing->delays = value;
  else if (tag.name == "WARPS") timing->warps = value;
  else return false;
  return true;
}

// The .sm form: "#NOTES:type:description:difficulty:meter:radar:data;".
chart_tags_t chartFromSmNotes(const msd_tag_t& tag) {
  chart_tags_t chart;
  chart.stepsType = trim(tag.values[0]);
  chart.description = trim(tag.values[1]);
  chart.difficulty = trim(tag.values[2]);
  chart.meter = trim(tag.values[3]);
  // Needs at least six values, which readTags checks before calling. Index 4, the radar values, is
  // not used. The data stays untrimmed because rowsOf deals with the whitespace.
  chart.notes = tag.values[5];
  return chart;
}

song_tags_t readTags(const std::vector<msd_tag_t>& tags) {
  song_tags_t song;
  chart_tags_t* chart = nullptr;  // the .ssc chart being read (from #NOTEDATA on)
  for (const auto& tag : tags) {
    const std::string value = trim(tag.values[0]);
    if (tag.name == "NOTEDATA") {
      song.charts.emplace_back();
      // Points into the vector, so it is good only until the vector grows. Both branches that add
      // a chart also set this pointer anew.
      chart = &song.charts.back();
    } else if (tag.name == "NOTES" && tag.values.size() >= 6) {
      song.charts.push_back(chartFromSmNotes(tag));
      // A chart in the .sm form is complete in one tag, so the tags after it belong to the song
      // again. Keeping the old pointer could also leave it dangling after the push_back.
      chart = nullptr;
    } else if (chart) {
      // While a .ssc chart is open, a song field such as #TITLE is ignored and does not overwrite
      // the song's own.
      if (tag.name == "STEPSTYPE") chart->stepsType = value;
      else if (tag.name == "DESCRIPTION") chart->description = value;
      else if (tag.name == "DIFFICULTY") chart->difficulty = value;
      else if (tag.name == "METER") chart->meter = value;
      else if (tag.name == "NOTES") chart->notes = tag.values[0];
      else readTimingTag(tag, &chart->timing);
    } else if (!readTimingTag(tag, &song.timing)) {
      if (tag.name == "TITLE") song.title = value;
      else if (tag.name == "TITLETRANSLIT") song.titleReading = value;
      else if (tag.name == "ARTIST") song.artist = value;
      else if (tag.name == "ARTISTTRANSLIT") song.artistReading = value;
      else if (tag.name == "MUSIC") song.music = value;
      else if (tag.name == "JACKET") song.jacket = value;
      else if (tag.name == "BANNER") song.banner = value;
      else if (tag.name == "BACKGROUND") song.background = value;
      else if (tag.name == "SAMPLESTART") song.sampleStart = value;
      else if (tag.name == "SAMPLELENGTH") song.sampleLength = value;
    }
  }
  return song;
}

// The parts are views into text, which must outlive them. There is always at least one part, and
// empty ones are kept: "a,,b" gives three and "a," gives two, the last empty.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

int levelOf(std::string_view meter) {
  int level = LEVEL_MIN;
  // from_chars leaves level untouched when it fails, so an empty, non-numeric or overflowing meter
  // ends as LEVEL_MIN. Leading digits are enough here: "12abc" reads as 12 before the clamp.
  std::from_chars(meter.data(), meter.data() + meter.size(), level);
  return std::clamp(level, LEVEL_MIN, LEVEL_MAX);
}

// "action=what count=N [detail]", the form every reader's remarks take.
void addRemark(imported_chart_t* chart, const char* what, int count, const char* detail = "") {
  if (count > 0) chart->remarks.push_back(std::string(what) + " count=" + std::to_string(count) + detail);
}

// One chart's timing and notes into the model.
class ChartBuilder {
 public:
  // Keeps references only, so all three arguments must outlive the builder. The counters add up
  // over a build, so each chart gets a builder of its own.
  ChartBuilder(const song_tags_t& song, const chart_tags_t& tags, imported_chart_t* chart)
      : _song(song), _tags(tags), _chart(*chart) {}

  // False when the chart has no tempo to place its notes by.
  bool build() {
    const bool own = _tags.timing.any();
    const timing_tags_t& timing = own ? _tags.timing : _song.timing;
    // When the chart has no timing of its own, timing and fallback are the same object, so the
    // choices below need no special case.
    const timing_tags_t& fallback = _song.timing;
    if (own) _chart.remarks.push_back("used=chart-timing");

    std::vector<std::pair<double, double>> bpms = entries(timing.bpms ? timing.bpms : fallback.bpms, true);
    // A chart's #BPMS that is present but has no usable entry ends here too; the song's tempo
    // replaces only an absent tag. The front() calls below rely on this check.
    if (bpms.empty()) return false;
    // The sort is stable so that tempos on the same beat, which rounding to the grid can produce,
    // reach the timeline in file order.
    std::stable_sort(bpms.begin(), bpms.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    double offsetSeconds = 0;
    if (const auto& offset = timing.offset ? timing.offset : fallback.offset) {
      // An unreadable offset is counted and leaves beat 0 at 0 ms.
      if (const auto seconds = parseNumber(*offset)) offsetSeconds = *seconds; else ++_skippedTiming;
    }
    // The sign flips and seconds become milliseconds: an #OFFSET of 0.5 puts beat 0 at -500 ms.
    // The earliest tempo is also the starting one, even if its own beat is after 0.
    BeatTimeline timeline(bpms.front().second, -offsetSeconds * 1000.0);
    for (const auto& [beat, bpm] : bpms) timeline.addTempo(beat, bpm);
    for (const auto& [beat, s] : entries(timing.stops, false)) timeline.addStopMs(beat, s * 1000.0);
    for (const auto& [beat, s] : entries(timing.delays, false)) timeline.addDelayMs(beat, s * 1000.0);
    for (const auto& [beat, length] : entries(timing.warps, false)) timeline.addWarp(beat, length);
    timeline.build();

    // This has to come before the remarks, since it fills most of the counters they report.
    readNotes(timeline);
    _chart.tempos = timeline.tempos();
    addRemark(&_chart, "skipped=mines", _mines);
    addRemark(&_chart, "skipped=fakes", _fakes);
    addRemark(&_chart, "changed=lifts", _lifts, " to=tap");
    addRemark(&_chart, "changed=rolls", _rolls, " to=hold");
    addRemark(&_chart, "skipped=warped-notes", _warped);
    addRemark(&_chart, "changed=holds-before-music", _holdsBeforeMusic, " to=tap");
    // Holds are added when their end is read, so the notes are not yet in time order. leadInOf
    // later takes the first note as the earliest and depends on the sort done here.
    addRemark(&_chart, "dropped=overlapping-notes", NoteOrder::sortAndDropOverlaps(&_chart.notes));
    addRemark(&_chart, "dropped=out-of-range-notes", _outOfRange);
    addRemark(&_chart, "skipped=timing-entries", _skippedTiming);
    addRemark(&_chart, "skipped=malformed-rows", _malformed);
    return true;
  }

 private:
  // "beat=value,..." with each beat put on the 1/48 grid; values must be positive (zero
  // ones are dropped quietly: they change nothing). Entries before beat 0 are skipped.
  std::vector<std::pair<double, double>> entries(const std::optional<std::string>& list, bool isTempo) {
    std::vector<std::pair<double, double>> out;
    if (!list) return out;
    for (std::string_view entry : split(*list, ',')) {
      // Blank entries, such as the one after a trailing comma, are not counted as errors.
      if (trim(entry).empty()) continue;
      const size_t eq = entry.find('=');
      const auto beat = eq == std::string_view::npos ? std::nullopt : parseNumber(entry.substr(0, eq));
      // Later "=..." parts (a .ssc's extra fields) are not ours.
      const auto value = beat ? parseNumber(split(entry.substr(eq + 1), '=')[0]) : std::nullopt;
      // An entry without "=" has no beat and so no value, and lands here as well. A zero tempo is
      // counted as skipped, while a zero stop, delay or warp passes and is dropped below.
      if (!value || *beat < 0 || *value < 0 || (isTempo && *value == 0)) {
        ++_skippedTiming;
        continue;
      }
      // For example, 10.667 * 48 is 512.016, which rounds to row 512, and 512 / 48 is 10 2/3
      // again.
      if (*value > 0) out.emplace_back(std::round(*beat * ROWS_PER_BEAT) / ROWS_PER_BEAT, *value);
    }
    return out;
  }

  void readNotes(const BeatTimeline& timeline) {
    std::vector<std::string_view> measures = split(_tags.notes, ',');
    // Only the last measure is dropped when blank, as after a closing comma or when there is no
    // note data. A blank measure in the middle keeps its four beats, so later ones do not shift.
    if (!measures.empty() && trim(measures.back()).empty()) measures.pop_back();
    // Declared outside the measure loop because a hold may start in one measure and end in
    // another.
    std::array<std::optional<double>, LANE_COUNT> holdStart;
    for (size_t m = 0; m < measures.size(); ++m) {
      const std::vector<std::string> rows = rowsOf(measures[m]);
      for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].size() != LANE_COUNT) {
          ++_malformed;  // its place still counts, so the other rows keep theirs
          continue;
        }
        // Row 3 of 8 in measure 2 falls on beat 8 + 12 / 8 = 9.5.
        const double beat = 4.0 * m + 4.0 * i / rows.size();
        for (int lane = 0; lane < LANE_COUNT; ++lane) readNote(timeline, rows[i][lane], lane, beat, &holdStart[lane]);
      }
      addLines(timeline, 4.0 * m);
    }
    for (int lane = 0; lane < LANE_COUNT; ++lane) {
      if (holdStart[lane]) {  // a hold that never ends: a tap
        ++_malformed;
        addNote(timeline, lane, *holdStart[lane], -1);
      }
    }
  }

  // The measure's rows: whitespace-separated, keysound "[..]" and attribute "{..}" parts removed.
  static std::vector<std::string> rowsOf(std::string_view measure) {
    std::vector<std::string> rows;
    std::string row;
    char closing = 0;
    for (char c : measure) {
      if (closing) {
        // Until the closing character comes, everything is dropped, whitespace included, so a
        // blank inside brackets does not split a row. "1[3]000000" becomes "1000000".
        if (c == closing) closing = 0;
      } else if (c == '[' || c == '{') {
        closing = c == '[' ? ']' : '}';
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        if (!row.empty()) rows.push_back(std::move(row));
        // A moved-from string has an unspecified value, so it is cleared before the next row is
        // collected.
        row.clear();
      } else {
        row += c;
      }
    }
    if (!row.empty()) rows.push_back(std::move(row));
    return rows;
  }

  void readNote(const BeatTimeline& timeline, char c, int lane, double beat, std::optional<double>* hold) {
    const bool starts = c == '1' || c == 'L' || c == '2' || c == '4';
    // A "2" on beat 4 followed by a "1" on beat 6 in the same lane gives two taps, on beats 4 and
    // 6. Mines, fakes and "K" do not start a note and leave the hold open.
    if (starts && *hold) {  // a new note inside a hold that never ended: that one was a tap
      ++_malformed;
      addNote(timeline, lane, **hold, -1);
      hold->reset();
    }
    switch (c) {
      case 'L': ++_lifts; [[fallthrough]];
      case '1': addNote(timeline, lane, beat, -1); break;
      case '4': ++_rolls; [[fallthrough]];
      // Only the start is remembered; the note is added once its end, a new note in the lane or
      // the end of the chart settles what it is.
      case '2': *hold = beat; break;
      case '3':
        if (*hold) addNote(timeline, lane, **hold, beat); else ++_malformed;
        hold->reset();
        break;
      case 'M': ++_mines; break;
      case 'F': ++_fakes; break;
      case '0': case 'K': break;
      default: ++_malformed;
    }
  }

  // A negative endBeat means a tap. Only the start beat decides whether a note is warped away.
  void addNote(const BeatTimeline& timeline, int lane, double beat, double endBeat) {
    if (timeline.isWarped(beat)) {
      ++_warped;
      return;
    }
    const double ms = timeline.msAt(beat);
    const double endMs = endBeat < 0 ? ms : timeline.msAt(endBeat);
    // Both ends are checked before any rounding, and a hold with one end out of range is dropped
    // whole.
    if (!BeatTimeline::isInRange(ms) || !BeatTimeline::isInRange(endMs)) {
      ++_outOfRange;
      return;
    }
    imported_note_t note;
    note.timeMs = BeatTimeline::roundMs(ms);
    note.lane = lane;
    // A hold whose two ends round to the same millisecond gets no end time.
    if (BeatTimeline::roundMs(endMs) > note.timeMs) note.endMs = BeatTimeline::roundMs(endMs);
    // A hold from -800 to -300 ms becomes a tap at -800, while one from -800 to 200 ms stays a
    // hold.
    if (endBeat >= 0 && note.endMs < 0 && note.timeMs < 0) {
      // The model cannot tell a long note that ends before the music's first sample
      // from a tap; such a hold is played as one.
      note.endMs = -1;
      ++_holdsBeforeMusic;
    }
    _chart.notes.push_back(note);
  }

  void addLines(const BeatTimeline& timeline, double measureBeat) {
    for (int k = 0; k < 4; ++k) {
      const double beat = measureBeat + k;
      const double ms = timeline.msAt(beat);
      if (timeline.isWarped(beat) || !BeatTimeline::isInRange(ms)) continue;
      (k == 0 ? _chart.barTimesMs : _chart.beatTimesMs).push_back(BeatTimeline::roundMs(ms));
    }
  }

  const song_tags_t& _song;
  const chart_tags_t& _tags;
  imported_chart_t& _chart;
  int _mines = 0, _fakes = 0, _lifts = 0, _rolls = 0, _warped = 0;
  int _outOfRange = 0, _skippedTiming = 0, _malformed = 0, _holdsBeforeMusic = 0;
};

// Drops what lies before -MAX_LEAD_IN_MS; the tempo in force there moves up to it.
// Returns the number of notes dropped.
int dropBeforeLeadIn(imported_chart_t* chart) {
  // The limit itself is kept: a time of exactly -60000 ms is not early. A hold is judged by its
  // start alone.
  auto early = [](int64_t time) { return time < -MAX_LEAD_IN_MS; };
  const size_t notes = chart->notes.size();
  std::erase_if(chart->notes, [&](const imported_note_t& n) { return early(n.timeMs); });
  std::erase_if(chart->barTimesMs, early);
  std::erase_if(chart->beatTimesMs, early);
  auto& tempos = chart->tempos;
  const auto firstKept =
      std::find_if(tempos.begin(), tempos.end(), [&](const imported_tempo_t& t) { return !early(t.timeMs); });
  if (firstKept != tempos.begin()) {
    // Copied before the erase, which invalidates firstKept.
    const double bpm = (firstKept - 1)->bpm;
    tempos.erase(tempos.begin(), firstKept);
    // With tempos of 120 at -90000 ms and 150 at -20000 ms, the first is removed and 120 comes
    // back at -60000 ms. If a kept tempo already sits on the limit, nothing is inserted.
    if (tempos.empty() || tempos.front().timeMs > -MAX_LEAD_IN_MS) tempos.insert(tempos.begin(), {-MAX_LEAD_IN_MS, bpm});
  }
  return static_cast<int>(notes - chart->notes.size());
}

// The silence the chart needs before the music: a positive #OFFSET puts beat 0, and
// maybe notes, before the music's first sample.
int64_t leadInOf(const imported_chart_t& chart) {
  // Starting from 0 keeps the result from going negative: a chart that begins after the music
  // needs no silence, and one whose earliest item is at -1500 ms needs 1500. Only the front of
  // each list is read, so each must be in time order.
  int64_t earliest = 0;
  if (!chart.notes.empty()) earliest = std::min(earliest, chart.notes.front().timeMs);
  if (!chart.barTimesMs.empty()) earliest = std::min(earliest, chart.barTimesMs.front());
  if (!chart.beatTimesMs.empty()) earliest = std::min(earliest, chart.beatTimesMs.front());
  if (!chart.tempos.empty()) earliest = std::min(earliest, chart.tempos.front().timeMs);
  return -earliest;
}

std::optional<int64_t> secondsToMs(const std::optional<std::string>& seconds) {
  if (!seconds) return std::nullopt;
  const auto value = parseNumber(*seconds);
  // Absent, unreadable, negative and out-of-range values all give nullopt, which read turns into
  // -1.
  if (!value || *value < 0 || !BeatTimeline::isInRange(*value * 1000.0)) return std::nullopt;
  return BeatTimeline::roundMs(*value * 1000.0);
}

}  // namespace

read_result_t StepManiaChartReader::read(std::string_view text, std::string_view fileName) {
  bool wasShiftJis = false;
  const std::string utf8 = TextDecoder::toUtf8(text, &wasShiftJis);
  int unterminated = 0;
  const song_tags_t song = readTags(MsdTags::read(utf8, &unterminated));

  read_result_t result;
  for (const auto& tags : song.charts) {
    const std::string name = tags.difficulty.empty() ? tags.description : tags.difficulty;
    const std::string named = "steps=" + tags.stepsType + " difficulty=" + name;
    // The comparison ignores case, but the skip line keeps the file's own spelling.
    if (lower(tags.stepsType) != PLAYED_STEPS) {
      result.skips.push_back(named);
      continue;
    }
    imported_chart_t chart;
    chart.format = "sm";
    chart.sourceFile = fileName;
    chart.difficultyName = name;
    chart.level = levelOf(tags.meter);
    if (wasShiftJis) chart.remarks.push_back("converted=shift_jis to=utf-8");
    if (!ChartBuilder(song, tags, &chart).build()) {
      result.skips.push_back(named + " no tempo");
      continue;
    }
    // Runs before the empty check, so a chart whose notes were all too early is skipped, and
    // before leadInOf, so the lead-in stays within MAX_LEAD_IN_MS.
    addRemark(&chart, "dropped=too-early-notes", dropBeforeLeadIn(&chart));
    if (chart.notes.empty()) {
      result.skips.push_back(named + " no playable notes");
    } else {
      addRemark(&chart, "closed=unterminated-tags", unterminated);
      // The charts share one lead-in, so the largest need wins: charts needing 0 and 1500 ms give
      // 1500. Skipped charts add nothing.
      result.music.leadInMs = std::max(result.music.leadInMs, leadInOf(chart));
      result.music.charts.push_back(std::move(chart));
    }
  }
  if (song.charts.empty()) result.skips.push_back("no charts");
  // Here ok has not been set and the metadata stays unfilled; the skips carry the reasons.
  if (result.music.charts.empty()) return result;

  imported_music_t& music = result.music;
  music.title = song.title;
  music.titleReading = song.titleReading;
  music.artist = song.artist;
  music.artistReading = song.artistReading;
  music.audioFile = song.music;
  music.jacketFile = !song.jacket.empty() ? song.jacket : !song.banner.empty() ? song.banner : song.background;
  music.previewMs = secondsToMs(song.sampleStart).value_or(-1);
  // The length is read only when there is a valid preview start for it to apply to.
  if (music.previewMs >= 0) music.previewLengthMs = secondsToMs(song.sampleLength).value_or(-1);
  result.ok = true;
  return result;
}

}  // namespace library
