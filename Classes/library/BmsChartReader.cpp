// BmsChartReader.cpp: lines to headers and channel objects, objects to beats, beats to ms.
#include "library/BmsChartReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "library/BeatTimeline.h"
#include "library/BmsBranchSelector.h"
#include "library/NoteOrder.h"
#include "library/TextDecoder.h"

namespace library {

namespace {

// Two base-36 digits spell 0 to 1295, and the tables below are indexed by that number directly.
constexpr int ID_COUNT = 36 * 36;
// Used when the file has no readable #BPM. The remark in read() spells the number out itself, so
// change both together.
constexpr double DEFAULT_BPM = 130;
// Longer measures are no music anyone plays; the cap bounds the beat lines a file can ask for.
constexpr double MAX_MEASURE_RATIO = 64;
// Kept apart from the -1 of "no lane". It is not an index: collectNotes() maps it to the extra
// slot at LANE_COUNT.
constexpr int SCRATCH = -2;

// Channels as the number their two base-36 digits spell: "11" = 1 * 36 + 1.
constexpr int channelOf(int family, int digit) { return family * 36 + digit; }
constexpr int CH_BGM = channelOf(0, 1);
constexpr int CH_MEASURE = channelOf(0, 2);
constexpr int CH_TEMPO = channelOf(0, 3);
constexpr int CH_TEMPO_TABLE = channelOf(0, 8);
constexpr int CH_STOP = channelOf(0, 9);
// A family is the first digit of a channel, so channel / 36 gives it back and channel % 36 gives
// the key.
constexpr int FAMILY_P1 = 1, FAMILY_P2 = 2, FAMILY_P1_LONG = 5, FAMILY_P2_LONG = 6;

// One non-empty position of a message line. index and count say where it stood, such as 2 of 4 for
// the third pair of four; beat stays 0 until placeObjects() has every measure's length.
struct object_t {
  double beat;
  int measure;
  int index;
  int count;
  int channel;
  int id;  // base-36 object id; the plain hexadecimal value on channel 03
};

// What the lines say before any timing is worked out. The tables have ID_COUNT entries, so
// whatever base36() accepts is a valid index. malformed keeps growing while ChartBuilder runs.
struct bms_file_t {
  std::string title, subtitle, artist, stageFile, banner, playLevel;
  std::optional<double> bpm;
  std::vector<double> tempoTable = std::vector<double>(ID_COUNT, 0.0);  // #BPMxx; 0: none
  std::vector<double> stopTable = std::vector<double>(ID_COUNT, 0.0);   // #STOPxx; 0: none
  std::vector<bool> lnObjects = std::vector<bool>(ID_COUNT, false);
  std::vector<std::string> sounds = std::vector<std::string>(ID_COUNT);
  int lnType = 1;
  std::map<int, double> measureRatio;
  std::vector<object_t> objects;
  int malformed = 0;
};

// A note on its way from beats to milliseconds.
struct pending_note_t {
  double beat;
  double endBeat;  // < 0: a tap
  int id;
};

// The result is a view into the caller's text and lives no longer than it does. A blank text gives
// an empty view.
std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters pass through untouched.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

int digit36(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

// "0A" gives 10 and "ZZ" gives 1295. Anything but two base-36 digits gives -1, which callers must
// test before using it as an index.
int base36(std::string_view two) {
  if (two.size() != 2) return -1;
  const int hi = digit36(two[0]), lo = digit36(two[1]);
  return hi < 0 || lo < 0 ? -1 : hi * 36 + lo;
}

// Needs at least two characters, which readMessage() ensures by cutting pairs. "FF" gives 255,
// while "0G" is refused because G stands for 16.
int hex2(std::string_view two) {
  const int hi = digit36(two[0]), lo = digit36(two[1]);
  return hi < 0 || hi > 15 || lo < 0 || lo > 15 ? -1 : hi * 16 + lo;
}

// The whole text must be the number, so "120 bpm" is refused. The finite test is needed because
// from_chars also reads "inf" and "nan".
std::optional<double> parsePositive(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0) {
    return std::nullopt;
  }
  return value;
}

// Lane of a key channel's second digit; SCRATCH, or -1 for no lane (the free zone 17).
int laneOf(int digit) {
  // Digits 1 to 5 are lanes 0 to 4; 8 and 9 follow as lanes 5 and 6, because 6 is the scratch and
  // 7 has no lane.
  if (digit >= 1 && digit <= 5) return digit - 1;
  if (digit == 8) return 5;
  if (digit == 9) return 6;
  return digit == 6 ? SCRATCH : -1;
}

// Message lines on other channels are passed over without counting as malformed. The measure
// length is absent here because readMessage() deals with it earlier.
bool isReadChannel(int channel) {
  const int family = channel / 36;
  return channel == CH_BGM || channel == CH_TEMPO || channel == CH_TEMPO_TABLE || channel == CH_STOP ||
         family == FAMILY_P1 || family == FAMILY_P2 || family == FAMILY_P1_LONG || family == FAMILY_P2_LONG;
}

// "#mmmcc:data" with body = the line after '#'. False when the line is not a message line.
bool readMessage(std::string_view body, bms_file_t* file) {
  // The columns are fixed: in "00211:0A00" the measure is 002, the channel 11 and the data follows
  // the colon at index 5.
  if (body.size() < 6 || body[5] != ':') return false;
  for (int i = 0; i < 3; ++i) {
    if (body[i] < '0' || body[i] > '9') return false;
  }
  const int measure = (body[0] - '0') * 100 + (body[1] - '0') * 10 + (body[2] - '0');
  const int channel = base36(body.substr(3, 2));
  if (channel < 0) return false;
  const std::string_view data = trim(body.substr(6));
  // The data is one decimal number, not pairs: 0.75 makes a measure of 3 beats. A later line for
  // the same measure replaces the earlier one, and a bad one leaves it.
  if (channel == CH_MEASURE) {
    const auto ratio = parsePositive(data);
    if (ratio && *ratio <= MAX_MEASURE_RATIO) {
      file->measureRatio[measure] = *ratio;
    } else {
      ++file->malformed;
    }
    return true;
  }
  // Still true, since it is a message line; false would send it on to readHeader().
  if (!isReadChannel(channel)) return true;
  if (data.empty() || data.size() % 2 != 0) {
    ++file->malformed;
    return true;
  }
  const int count = static_cast<int>(data.size() / 2);
  // Every pair is read before an object is added, so a line with one bad pair adds nothing at all.
  std::vector<int> ids(count);
  for (int i = 0; i < count; ++i) {
    const std::string_view pair = data.substr(2 * i, 2);
    ids[i] = channel == CH_TEMPO ? hex2(pair) : base36(pair);
    if (ids[i] < 0) {
      ++file->malformed;
      return true;
    }
  }
  for (int i = 0; i < count; ++i) {
    // 00 is an empty position. It adds no object but still counts in the spacing: "000A" gives one
    // object at index 1 of 2, halfway through the measure.
    if (ids[i] != 0) file->objects.push_back({0.0, measure, i, count, channel, ids[i]});
  }
  return true;
}

// A header line; false when it is a header that cannot be read.
bool readHeader(const std::string& command, std::string_view argument, bms_file_t* file) {
  // The callers test the command's length first, which leaves two characters for the id and keeps
  // substr from throwing on a short command.
  auto idAfter = [&](size_t prefix) { return base36(std::string_view(command).substr(prefix)); };
  if (command == "TITLE") file->title = argument;
  else if (command == "SUBTITLE") file->subtitle = argument;
  else if (command == "ARTIST") file->artist = argument;
  else if (command == "PLAYLEVEL") file->playLevel = argument;
  else if (command == "STAGEFILE") file->stageFile = argument;
  else if (command == "BANNER") file->banner = argument;
  else if (command == "BPM") {
    // A bad value leaves an earlier readable #BPM in place.
    const auto bpm = parsePositive(argument);
    if (bpm) file->bpm = bpm;
    return bpm.has_value();
  } else if (command.size() == 5 && command.compare(0, 3, "BPM") == 0 && idAfter(3) >= 0) {
    const auto bpm = parsePositive(argument);
    if (bpm) file->tempoTable[idAfter(3)] = *bpm;
    return bpm.has_value();
  } else if (command.size() == 6 && command.compare(0, 4, "STOP") == 0 && idAfter(4) >= 0) {
    const auto length = parsePositive(argument);
    if (length) file->stopTable[idAfter(4)] = *length;
    return length.has_value();
  } else if (command.size() == 5 && command.compare(0, 3, "WAV") == 0 && idAfter(3) >= 0) {
    // An empty name is reported as malformed but still clears what an earlier line gave this id.
    file->sounds[idAfter(3)] = argument;
    return !argument.empty();
  } else if (command == "LNOBJ") {
    const int id = base36(argument);
    // Id 00 is refused along with unreadable ones, because 00 marks an empty position and never
    // becomes an object.
    if (id > 0) file->lnObjects[id] = true;
    return id > 0;
  } else if (command == "LNTYPE") {
    file->lnType = argument == "2" ? 2 : 1;
  }
  // Headers not known here are accepted silently; only a known one with a bad value counts as
  // malformed.
  return true;
}

bms_file_t readLines(const std::string& text) {
  bms_file_t file;
  BmsBranchSelector branches;
  size_t start = 0;
  while (start < text.size()) {
    // Either character ends a line, so a CR LF pair yields an empty line in between, which the
    // length test below drops.
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = trim(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (line.size() < 2 || line[0] != '#') continue;  // anything else is a comment
    const std::string_view body = line.substr(1);
    const size_t space = body.find_first_of(" \t");
    const std::string command = upper(body.substr(0, space));
    const std::string_view argument = space == std::string_view::npos ? std::string_view() : trim(body.substr(space));
    // Block commands are fed even where lines do not count, or a nested #IF and #ENDIF inside a
    // skipped branch would go unmatched. That is why feed() comes before isActive().
    if (branches.feed(command, argument) || !branches.isActive()) continue;
    if (readMessage(body, &file)) continue;
    if (!readHeader(command, argument, &file)) ++file.malformed;
  }
  // Added once at the end, since the selector keeps its own running count.
  file.malformed += branches.malformedCount();
  return file;
}

int levelOf(std::string_view playLevel) {
  int level = LEVEL_MIN;
  // Reads the leading digits and ignores the rest, so "12+" is 12 before clamping. Text with no
  // number, or one too large for int, leaves LEVEL_MIN.
  std::from_chars(playLevel.data(), playLevel.data() + playLevel.size(), level);
  return std::clamp(level, LEVEL_MIN, LEVEL_MAX);
}

// "songs/a.b.bms" gives "a.b". A name whose only dot comes first, such as ".bms", is kept whole so
// the result is not empty.
std::string stemOf(std::string_view fileName) {
  const size_t slash = fileName.find_last_of("/\\");
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const size_t dot = fileName.find_last_of('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot));
}

// "action=what count=N [detail]", the form every reader's remarks take.
void addRemark(imported_chart_t* chart, const char* what, int count, const char* detail = "") {
  if (count > 0) chart->remarks.push_back(std::string(what) + " count=" + std::to_string(count) + detail);
}

// Everything that turns the file's objects into the chart, with the counts its remarks name.
class ChartBuilder {
 public:
  // Keeps references, so both objects must outlive the builder. The file is changed too: its
  // objects get beats and are sorted, and its malformed count grows.
  ChartBuilder(bms_file_t* file, imported_chart_t* chart) : _file(*file), _chart(*chart) {}

  // Beats must be set before timing and notes can use them, and the timeline built before it is
  // queried. The remarks come last because the steps above still raise their counts, malformed
  // included.
  void build() {
    placeObjects();
    BeatTimeline timeline(_file.bpm.value_or(DEFAULT_BPM), 0.0);
    addTiming(&timeline);
    timeline.build();
    collectNotes();
    emitNotes(timeline);
    emitLines(timeline);
    _chart.tempos = timeline.tempos();
    addRemark(&_chart, "dropped=scratch-notes", _scratchNotes, " sounds=background");
    addRemark(&_chart, "dropped=player2-notes", _player2Notes);
    addRemark(&_chart, "dropped=lntype2-long-notes", _lnType2Notes);
    addRemark(&_chart, "dropped=overlapping-notes", NoteOrder::sortAndDropOverlaps(&_chart.notes));
    addRemark(&_chart, "dropped=out-of-range-notes", _outOfRange);
    addRemark(&_chart, "skipped=malformed-lines", _file.malformed);
  }

 private:
  double ratio(int measure) const {
    const auto it = _file.measureRatio.find(measure);
    return it == _file.measureRatio.end() ? 1.0 : it->second;
  }

  void placeObjects() {
    // The chart ends with the last measure that holds an object; a length line beyond it adds
    // nothing. With no objects this stays -1 and the loops over measures do not run.
    for (const auto& object : _file.objects) _lastMeasure = std::max(_lastMeasure, object.measure);
    _measureStart.assign(_lastMeasure + 2, 0.0);
    // One entry more than there are measures, so the last one has an end as well. If measure 1 has
    // ratio 0.75, the starts are 0, 4, 7.
    for (int m = 0; m <= _lastMeasure; ++m) _measureStart[m + 1] = _measureStart[m] + 4.0 * ratio(m);
    for (auto& object : _file.objects) {
      // For a measure starting at beat 4 with ratio 1, index 1 of 4 gives 4 + 4 * 1 / 4 = beat 5.
      object.beat = _measureStart[object.measure] + 4.0 * ratio(object.measure) * object.index / object.count;
    }
    // collectNotes() pairs starts with ends by walking in beat order. Being stable, the sort
    // leaves objects on one beat in file order.
    std::stable_sort(_file.objects.begin(), _file.objects.end(),
                     [](const object_t& a, const object_t& b) { return a.beat < b.beat; });
  }

  void addTiming(BeatTimeline* timeline) {
    // Channel 03 first, so that a #BPMxx change on the same position wins.
    for (const auto& object : _file.objects) {
      // On this channel the id is the tempo itself, read as hexadecimal: "78" is 120 bpm.
      if (object.channel == CH_TEMPO) timeline->addTempo(object.beat, object.id);
    }
    for (const auto& object : _file.objects) {
      if (object.channel == CH_TEMPO_TABLE) {
        const double bpm = _file.tempoTable[object.id];
        // An id whose #BPMxx is absent or was unreadable holds 0 and changes nothing.
        if (bpm > 0) timeline->addTempo(object.beat, bpm); else ++_file.malformed;
      } else if (object.channel == CH_STOP) {
        const double length = _file.stopTable[object.id];  // in 1/192 of a whole note
        // A whole note is 4 beats, so 192 / 4 = 48 units make one beat, and a value of 96 stops
        // for 2 beats.
        if (length > 0) timeline->addStopBeats(object.beat, length / 48.0); else ++_file.malformed;
      }
    }
  }

  void collectNotes() {
    // The start of a long note waits here, one for each slot, until the next object on the same
    // slot ends it.
    std::array<std::optional<pending_note_t>, LANE_COUNT + 1> openLong;  // last: scratch
    for (const auto& object : _file.objects) {
      const int family = object.channel / 36;
      // Counts every object of these channels, long-note starts and ends separately, so the number
      // can exceed the notes a player would see.
      if (family == FAMILY_P2 || family == FAMILY_P2_LONG) {
        ++_player2Notes;
        continue;
      }
      if (object.channel == CH_BGM) {
        addCue(object.beat, object.id);
        continue;
      }
      // Tempo and stop objects are in the same list; addTiming() has already used them.
      if (family != FAMILY_P1 && family != FAMILY_P1_LONG) continue;
      const int lane = laneOf(object.channel % 36);
      if (lane == -1) continue;
      // laneOf() gives up to 6, so LANE_COUNT must be at least 7 for the scratch slot not to share
      // a key's lists.
      const int slot = lane == SCRATCH ? LANE_COUNT : lane;
      if (family == FAMILY_P1) {
        addKeyObject(slot, object);
      } else if (_file.lnType == 2) {
        ++_lnType2Notes;
      } else if (!openLong[slot]) {
        openLong[slot] = pending_note_t{object.beat, -1, object.id};
      } else {
        // Objects here alternate between start and end. The note keeps the id of its start, and
        // the end's id is ignored.
        pending_note_t note = *openLong[slot];
        note.endBeat = object.beat;
        _longNotes[slot].push_back(note);
        openLong[slot].reset();
      }
    }
    for (int slot = 0; slot <= LANE_COUNT; ++slot) {
      if (openLong[slot]) {  // a start with no end: played as a tap
        ++_file.malformed;
        // Its endBeat is still -1, which emitNote() takes as a tap.
        _longNotes[slot].push_back(*openLong[slot]);
      }
    }
  }

  // A key channel's object: a note, or with an #LNOBJ id the end of the lane's previous note.
  void addKeyObject(int slot, const object_t& object) {
    // Relies on objects arriving in beat order, so the back of the list is the lane's latest note.
    std::vector<pending_note_t>& lane = _keyNotes[slot];
    if (!_file.lnObjects[object.id]) {
      lane.push_back({object.beat, -1, object.id});
    } else if (!lane.empty() && lane.back().endBeat < 0 && lane.back().beat < object.beat) {
      // The note before must still be a tap and lie strictly earlier, so one note cannot be ended
      // twice or on its own beat. The ending object adds no note of its own.
      lane.back().endBeat = object.beat;
    } else {
      ++_file.malformed;
    }
  }

  void addCue(double beat, int id) {
    // An id with no sound file has nothing to play, so the cue is dropped without being counted.
    if (!_file.sounds[id].empty()) _cueBeats.emplace_back(beat, id);
  }

  void emitNotes(const BeatTimeline& timeline) {
    for (int slot = 0; slot <= LANE_COUNT; ++slot) {
      // Notes go out lane by lane and list by list, not in time order, and the two lists may
      // overlap; NoteOrder::sortAndDropOverlaps() runs on the result in build().
      for (const auto* list : {&_keyNotes[slot], &_longNotes[slot]}) {
        for (const auto& pending : *list) {
          if (slot == LANE_COUNT) {
            ++_scratchNotes;
            // A scratch note lives on as a background sound at its start; its end, if it has one,
            // is dropped. This must happen before the cues are converted below.
            addCue(pending.beat, pending.id);
          } else {
            emitNote(timeline, slot, pending);
          }
        }
      }
    }
    for (const auto& [beat, id] : _cueBeats) {
      const double ms = timeline.msAt(beat);
      if (BeatTimeline::isInRange(ms)) _chart.cues.push_back({BeatTimeline::roundMs(ms), id});
    }
    // Scratch cues were appended after the background ones, so the list is not yet in time order.
    std::stable_sort(_chart.cues.begin(), _chart.cues.end(),
                     [](const imported_cue_t& a, const imported_cue_t& b) { return a.timeMs < b.timeMs; });
  }

  void emitNote(const BeatTimeline& timeline, int lane, const pending_note_t& pending) {
    const double ms = timeline.msAt(pending.beat);
    if (!BeatTimeline::isInRange(ms)) {
      ++_outOfRange;
      return;
    }
    imported_note_t note;
    note.timeMs = BeatTimeline::roundMs(ms);
    note.lane = lane;
    // A note whose id has no sound file is kept and gets -1 in place of an id.
    note.sound = _file.sounds[pending.id].empty() ? -1 : pending.id;
    if (pending.endBeat >= 0) {
      const double endMs = timeline.msAt(pending.endBeat);
      if (!BeatTimeline::isInRange(endMs)) {
        // An end out of range drops the whole note rather than turning it into a tap.
        ++_outOfRange;
        return;
      }
      // When both ends round to the same millisecond, endMs keeps its default, so no hold of zero
      // length comes out.
      if (BeatTimeline::roundMs(endMs) > note.timeMs) note.endMs = BeatTimeline::roundMs(endMs);
    }
    _chart.notes.push_back(note);
  }

  void emitLines(const BeatTimeline& timeline) {
    auto add = [](std::vector<int64_t>* lines, double ms) {
      if (BeatTimeline::isInRange(ms)) lines->push_back(BeatTimeline::roundMs(ms));
    };
    for (int m = 0; m <= _lastMeasure; ++m) {
      // Each measure gets its bar line, empty ones up to the last included.
      add(&_chart.barTimesMs, timeline.msAt(_measureStart[m]));
      const double length = _measureStart[m + 1] - _measureStart[m];
      // Starts at 1 because the bar line marks beat 0. A length of 4 gives beats 1, 2 and 3, and
      // 3.5 gives the same; the tolerance keeps a length a hair over 4 from adding a line on the
      // next bar.
      for (int beat = 1; beat < length - BeatTimeline::SAME_BEAT; ++beat) {
        add(&_chart.beatTimesMs, timeline.msAt(_measureStart[m] + beat));
      }
    }
  }

  bms_file_t& _file;
  imported_chart_t& _chart;
  int _lastMeasure = -1;
  std::vector<double> _measureStart;
  std::array<std::vector<pending_note_t>, LANE_COUNT + 1> _keyNotes;   // last: scratch
  std::array<std::vector<pending_note_t>, LANE_COUNT + 1> _longNotes;
  std::vector<std::pair<double, int>> _cueBeats;
  int _scratchNotes = 0;
  int _player2Notes = 0;
  int _lnType2Notes = 0;
  int _outOfRange = 0;
};

}  // namespace

read_result_t BmsChartReader::read(std::string_view bytes, std::string_view fileName) {
  bool wasShiftJis = false;
  const std::string text = TextDecoder::toUtf8(bytes, &wasShiftJis);
  bms_file_t file = readLines(text);

  read_result_t result;
  imported_chart_t chart;
  chart.format = "bms";
  chart.sourceFile = fileName;
  chart.difficultyName = file.subtitle.empty() ? stemOf(fileName) : file.subtitle;
  chart.level = levelOf(file.playLevel);
  if (wasShiftJis) chart.remarks.push_back("converted=shift_jis to=utf-8");
  if (!file.bpm) chart.remarks.push_back("missing=bpm tempo=130");
  // Notes and cues look their ids up in file.sounds, so the sounds may be moved out only after
  // this.
  ChartBuilder(&file, &chart).build();
  // A file with nothing but scratch, player 2 or background objects ends here. The chart is
  // discarded with its remarks, and only the skip reason is returned.
  if (chart.notes.empty()) {
    result.skips.push_back("no playable notes");
    return result;
  }

  imported_music_t& music = result.music;
  music.title = file.title;
  music.artist = file.artist;
  music.jacketFile = file.stageFile.empty() ? file.banner : file.stageFile;
  // Trims empty entries from the end only, so the ids held by notes and cues still index the list.
  size_t soundCount = file.sounds.size();
  while (soundCount > 0 && file.sounds[soundCount - 1].empty()) --soundCount;
  file.sounds.resize(soundCount);
  music.sounds = std::move(file.sounds);
  music.charts.push_back(std::move(chart));
  result.ok = true;
  return result;
}

}  // namespace library
