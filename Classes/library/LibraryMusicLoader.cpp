// LibraryMusicLoader.cpp: chart files through the reader table, audio through the decoder.
#include "library/LibraryMusicLoader.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "library/ChartConverter.h"
#include "library/ChartReaders.h"
#include "library/EntryPath.h"
#include "sound/PcmBuffer.h"
#include "sound/SoundFileDecoder.h"

namespace library {

namespace {

// Turns a library record back into playable data: a chart file is read again and converted, and
// the audio is decoded, or made as silence when the music has none. Both paths read whole files
// into memory, and failures are reported as a false or null result with a text in error. loadChart
// and loadAudio each apply the music's lead-in, so notes, sound cues and audio stay aligned only
// if both keep doing so.
std::vector<uint8_t> readWhole(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Multiplies before dividing, so parts of a second survive: 1500 ms gives one and a half times the
// rate. The product is made in 64 bits and narrowed at the end.
int framesOf(int64_t ms) {
  return static_cast<int>(ms * sound::SoundFileDecoder::MIX_FORMAT.rate / 1000);
}

}  // namespace

// out and soundNames are written only on success, error only on failure; soundNames may be null.
bool LibraryMusicLoader::readChart(const library_music_t& music, const library_chart_t& chart, imported_chart_t* out,
                                   std::string* error, std::vector<std::string>* soundNames) {
  const chart_reader_t reader = ChartReaders::find(chart.fileName);
  bool ok = false;
  const std::vector<uint8_t> bytes = readWhole(music.filesFolder() + chart.fileName, &ok);
  if (!reader || !ok) {
    *error = "the chart file " + chart.fileName + " cannot be read";
    return false;
  }
  read_result_t result = reader(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                chart.fileName);
  auto& charts = result.music.charts;
  // Checked before any indexing, because the file may hold fewer charts now than at import.
  const bool atItsPlace = chart.chartIndex >= 0 && static_cast<size_t>(chart.chartIndex) < charts.size();
  // Index and name must both agree first; then the name alone decides. With "Hard" stored at index
  // 2 but now at index 0, the search returns index 0.
  auto found = atItsPlace && charts[static_cast<size_t>(chart.chartIndex)].difficultyName == chart.difficultyName
                   ? charts.begin() + chart.chartIndex
                   : std::find_if(charts.begin(), charts.end(), [&](const imported_chart_t& candidate) {
                       return candidate.difficultyName == chart.difficultyName;
                     });
  // No chart has the stored name any more, so the one at the stored index is taken, provided that
  // index still exists.
  if (found == charts.end() && atItsPlace) found = charts.begin() + chart.chartIndex;
  if (found != charts.end()) {
    *out = std::move(*found);
    if (soundNames) *soundNames = std::move(result.music.sounds);
    return true;
  }
  *error = "the chart file " + chart.fileName + " no longer gives a playable chart";
  return false;
}

// The normal chart is required and the hard one optional, but a hard chart that is listed and
// cannot be read fails the whole load. sounds may be null and is filled only after the conversion
// has succeeded.
std::shared_ptr<SequenceData> LibraryMusicLoader::loadChart(const library_music_t& music, std::string* error,
                                                           std::map<int, chart_sounds_t>* sounds) {
  const library_chart_t* normalInfo = music.chart(DIFFICULTY_NORMAL);
  if (!normalInfo) {
    *error = "the music has no chart";
    return nullptr;
  }
  imported_chart_t normal, hard;
  chart_sounds_t normalSounds, hardSounds;
  if (!readChart(music, *normalInfo, &normal, error, &normalSounds.names)) return nullptr;
  const library_chart_t* hardInfo = music.chart(DIFFICULTY_HARD);
  if (hardInfo && !readChart(music, *hardInfo, &hard, error, &hardSounds.names)) return nullptr;
  auto chart = ChartConverter::convert(normal, hardInfo ? &hard : nullptr);
  if (!chart) {
    *error = "the chart is not usable";
    return nullptr;
  }
  if (music.leadInMs > 0) chart->shiftTime(static_cast<int>(music.leadInMs));
  if (sounds) {
    auto shifted = [&](std::vector<imported_cue_t> cues) {
      // Cues get the same shift as the chart, and a negative lead-in counts as 0 in both places:
      // with leadInMs 500, a cue at 1200 moves to 1700.
      for (imported_cue_t& cue : cues) cue.timeMs += std::max<int64_t>(0, music.leadInMs);
      return cues;
    };
    auto folderOf = [&](const library_chart_t& info) {
      const std::string folder = EntryPath::folderOf(info.fileName);
      // The slash is added only to a non-empty folder, so the path ends in exactly one "/" either
      // way.
      return music.filesFolder() + (folder.empty() ? "" : folder + "/");
    };
    normalSounds.folder = folderOf(*normalInfo);
    // The cues are moved out only now, after convert has used the charts.
    normalSounds.cues = shifted(std::move(normal.cues));
    (*sounds)[DIFFICULTY_NORMAL] = std::move(normalSounds);
    if (hardInfo) {
      hardSounds.folder = folderOf(*hardInfo);
      hardSounds.cues = shifted(std::move(hard.cues));
      (*sounds)[DIFFICULTY_HARD] = std::move(hardSounds);
    }
  }
  return chart;
}

std::string LibraryMusicLoader::audioPath(const library_music_t& music) {
  return music.audioFile.empty() ? std::string() : music.filesFolder() + music.audioFile;
}

std::shared_ptr<sound::SoundBuffer> LibraryMusicLoader::loadAudio(const library_music_t& music, std::string* error) {
  std::shared_ptr<sound::SoundBuffer> buffer;
  if (music.audioFile.empty()) {
    const auto& format = sound::SoundFileDecoder::MIX_FORMAT;
    // The silence lasts as long as the music, giving a keysound-only chart a track of the right
    // length to play against.
    const int frames = framesOf(music.lengthMs);
    auto samples = sound::PcmBuffer::allocate(frames, format.channels);
    if (samples) {
      // A frame holds one sample per channel, so the fill covers frames times channels; the
      // product is made in size_t to avoid int overflow.
      std::fill_n(samples.get(), static_cast<size_t>(frames) * static_cast<size_t>(format.channels), int16_t{0});
      buffer = sound::PcmBuffer::create(std::move(samples), frames, format);
    }
  } else {
    bool ok = false;
    const std::vector<uint8_t> bytes = readWhole(audioPath(music), &ok);
    if (ok) buffer = sound::SoundFileDecoder::decode(bytes.data(), bytes.size(), music.audioFile);
  }
  // Catches every failure above in one place: an unreadable file, a failed decode or allocation,
  // and also a silent track whose lengthMs is 0.
  if (!buffer || buffer->getSampleLength() <= 0) {
    *error = "the audio " + music.audioFile + " cannot be read or does not decode";
    return nullptr;
  }
  // Inserted at frame 0, which pushes the whole track back by the same time loadChart adds to the
  // notes.
  if (music.leadInMs > 0) buffer->insertBuffer(0, framesOf(music.leadInMs));
  return buffer;
}

}  // namespace library
