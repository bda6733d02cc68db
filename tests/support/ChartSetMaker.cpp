// ChartSetMaker.cpp: libzip into memory, lame from a WAVE of ours, SDL_image for pictures.
#include "support/ChartSetMaker.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zip.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/Process.h"
#include "support/WavImage.h"

namespace testing_support {

// Makes chart sets in memory from separate pieces: chart text, a tone encoded to MP3, a drawn
// picture and the archive that holds them. makeTestSet shows the whole path: walkingNotes fills a
// chart, maniaText turns it into text, bytesOf into bytes, and makeZip packs them beside the audio
// and the picture. Only the tone goes through files and another process. The byte makers report
// failure as an empty vector, so a caller has to check for that before using the result.
std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::vector<uint8_t> makeZip(const std::vector<zip_entry_t>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) return {};
  zip_source_keep(buffer);  // read back after the archive is closed
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  std::vector<uint8_t> bytes;
  bool ok = archive != nullptr;
  for (size_t i = 0; ok && i < entries.size(); ++i) {
    // The source only points at the entry's bytes, and libzip reads them in zip_close, so entries
    // must stay unchanged until then.
    zip_source_t* data = zip_source_buffer(archive, entries[i].bytes.data(), entries[i].bytes.size(), 0);
    ok = data && zip_file_add(archive, entries[i].name.c_str(), data, ZIP_FL_ENC_UTF_8) >= 0;
    // zip_file_add takes over the source only when it succeeds; after a failure it still belongs
    // to this function.
    if (!ok && data) zip_source_free(data);
  }
  ok = archive && ok && zip_close(archive) == 0;
  // A failed zip_close leaves the archive open, so it is discarded here, as it is after a failed
  // add.
  if (!ok && archive) zip_discard(archive);
  zip_stat_t st;
  if (ok && zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
    bytes.resize(st.size);
    // A short read counts as failure, so a partly filled vector is not returned.
    ok = zip_source_read(buffer, bytes.data(), st.size) == static_cast<zip_int64_t>(st.size);
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  zip_error_fini(&error);
  return ok ? bytes : std::vector<uint8_t>();
}

std::vector<uint8_t> makeToneMp3(const std::string& workDir, int seconds) {
  constexpr int kRate = 44100;
  std::vector<int16_t> samples;
  for (int i = 0; i < kRate * seconds; ++i) {
    const auto value = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * i / kRate));
    // The value is pushed twice, once for each channel of an interleaved stereo frame; 4 seconds
    // give 176400 frames and 352800 samples.
    samples.push_back(value);
    samples.push_back(value);
  }
  const std::string wav = workDir + "/tone.wav", mp3 = workDir + "/tone.mp3";
  const auto image = makeWavImage(2, kRate, samples);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before lame opens it.
  std::ofstream(wav, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  if (runProcess({"lame", "--quiet", "-b", "128", wav, mp3}) != 0) return {};
  std::ifstream in(mp3, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> makePicturePng(int width, int height, int sideBars) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  if (!surface) return {};
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 20, 40, 220));
  SDL_Rect left{0, 0, sideBars, height}, right{width - sideBars, 0, sideBars, height};
  SDL_FillRect(surface, &left, SDL_MapRGB(surface->format, 230, 20, 20));
  SDL_FillRect(surface, &right, SDL_MapRGB(surface->format, 230, 20, 20));
  // The PNG is written into a fixed 16 MiB buffer, which is then cut down to the encoded size.
  std::vector<uint8_t> bytes(16u << 20);
  SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 0 keeps the stream open after saving, since its position is needed on the next line to
  // learn how many bytes were written.
  const bool ok = rw && IMG_SavePNG_RW(surface, rw, 0) == 0;
  bytes.resize(ok ? static_cast<size_t>(SDL_RWtell(rw)) : 0);
  if (rw) SDL_RWclose(rw);
  SDL_FreeSurface(surface);
  return bytes;
}

std::string maniaText(const mania_chart_t& chart) {
  std::string text = "osu file format v14\n\n[General]\nAudioFilename: " + chart.audio + "\n";
  if (chart.leadInMs > 0) text += "AudioLeadIn: " + std::to_string(chart.leadInMs) + "\n";
  if (chart.previewMs >= 0) text += "PreviewTime: " + std::to_string(chart.previewMs) + "\n";
  text += "Mode: 3\n\n[Metadata]\nTitle:" + chart.title + "\nArtist:" + chart.artist + "\nVersion:" + chart.version +
          "\n\n[Difficulty]\nCircleSize:" + std::to_string(chart.keys) + "\nOverallDifficulty:8\n\n[Events]\n";
  if (!chart.background.empty()) text += "0,0,\"" + chart.background + "\",0,0\n";
  // std::to_string writes the double with six decimals, so 500 becomes 500.000000.
  text += "\n[TimingPoints]\n0," + std::to_string(chart.beatMs) + ",4,2,0,100,1,0\n\n[HitObjects]\n";
  for (const mania_note_t& note : chart.notes) {
    // The lanes share a width of 512. Lane 0 of 4 lands at 64 and lane 3 of 7 at 256; multiplying
    // before the integer division keeps the rounding below one unit. keys must not be 0.
    const int x = (2 * note.lane + 1) * 256 / chart.keys;
    // Type 128 is a hold, with its end time before the sample fields, and type 1 is a tap. An end
    // equal to the start gives a tap.
    if (note.endMs > note.timeMs) {
      text += std::to_string(x) + ",192," + std::to_string(note.timeMs) + ",128,0," + std::to_string(note.endMs) +
              ":0:0:0:0:\n";
    } else {
      text += std::to_string(x) + ",192," + std::to_string(note.timeMs) + ",1,0,0:0:0:0:\n";
    }
  }
  return text;
}

std::vector<mania_note_t> walkingNotes(int count, int startMs, int stepMs, int keys) {
  std::vector<mania_note_t> notes;
  // Lanes wrap round: with 7 keys, note 7 is back in lane 0. endMs keeps its default of -1, so
  // these are taps.
  for (int i = 0; i < count; ++i) notes.push_back({startMs + i * stepMs, i % keys});
  return notes;
}

std::vector<uint8_t> makeTestSet(const std::vector<uint8_t>& mp3) {
  mania_chart_t easy;
  easy.version = "Easy";
  easy.background = "bg.png";
  easy.previewMs = 1500;
  easy.notes = walkingNotes(7, 500, 400, 7);
  easy.notes.push_back({3500, 3, 3900});
  // The copy brings along the background and preview time; the notes are replaced below, so the
  // hold stays in Easy alone.
  mania_chart_t hard = easy;
  hard.version = "Hard";
  hard.notes = walkingNotes(24, 500, 125, 7);
  mania_chart_t four = easy;
  four.version = "4K";
  four.keys = 4;
  four.notes = walkingNotes(8, 500, 250, 4);
  return makeZip({
      {"Korumeli Tests - Harbour Tone (Easy).osu", bytesOf(maniaText(easy))},
      {"Korumeli Tests - Harbour Tone (Hard).osu", bytesOf(maniaText(hard))},
      {"Korumeli Tests - Harbour Tone (4K).osu", bytesOf(maniaText(four))},
      {"song.mp3", mp3},
      {"bg.png", makePicturePng(640, 360, 80)},
      {"../escape.txt", bytesOf("climbed out\n")},
      {"/absolute.txt", bytesOf("written at the root\n")},
  });
}

}  // namespace testing_support
