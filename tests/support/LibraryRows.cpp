// LibraryRows.cpp: staged folders and their rows.
#include "support/LibraryRows.h"

#include <filesystem>
#include <fstream>

#include "library/JacketMaker.h"

namespace fs = std::filesystem;

namespace testing_support {

namespace {

// Stages a folder for each row, with a small chart file and a jacket, then hands all of them to
// the index in one call. addLibraryRows builds the records beside the files, reads the ids back
// from them once the index has accepted them, and clears the staging folders whether it did or
// not.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

std::vector<int32_t> addLibraryRows(library::LibraryIndex& index, const std::vector<library_row_t>& rows) {
  // Counts calls across the whole process to keep keys apart: row 0 of the second call gets
  // rows-2-0#0, and its digest is the part before the #.
  static int calls = 0;
  const int call = ++calls;
  std::vector<library::LibraryIndex::staged_music_t> staged;
  for (size_t i = 0; i < rows.size(); ++i) {
    const library_row_t& row = rows[i];
    library::LibraryIndex::staged_music_t music;
    music.stagedFolder = index.makeStagingFolder();
    if (music.stagedFolder.empty()) return {};
    // The names are appended without a separator, so the staging path has to end in one.
    fs::create_directories(music.stagedFolder + "files");
    std::ofstream(music.stagedFolder + "files/chart.osu") << "osu file format v14\n";
    writeBytes(music.stagedFolder + "jacket.jpg", row.jacketSide > 0
                                                      ? library::JacketMaker::generate(row.title, row.jacketSide)
                                                      : std::vector<uint8_t>{'j', 'p', 'g'});
    library::library_music_t& m = music.music;
    m.setKey = "rows-" + std::to_string(call) + "-" + std::to_string(i) + "#0";
    m.setDigest = m.setKey.substr(0, m.setKey.find('#'));
    m.title = row.title;
    m.titleReading = row.titleReading;
    m.artist = row.artist;
    m.artistReading = row.artistReading;
    m.bpm = "120";
    m.sourceName = row.title + ".osz";
    m.audioFile = "song.mp3";
    m.lengthMs = 60000;
    m.previewMs = 18000;
    m.importedAtMs = row.importedAtMs;
    m.charts.push_back({1, "osu", "chart.osu", 0, "Easy", row.levelNormal, 100});
    if (row.levelHard > 0) m.charts.push_back({2, "osu", "chart.osu", 1, "Hard", row.levelHard, 300});
    // m refers into music, so the move has to come after the last field is set.
    staged.push_back(std::move(music));
  }
  std::string error;
  const bool added = index.addMusics(staged, &error);
  std::vector<int32_t> ids;
  for (auto& music : staged) {
    std::error_code ec;
    // The error code overload keeps a failed removal, or a folder that is no longer there, from
    // throwing.
    fs::remove_all(music.stagedFolder, ec);
    if (added) ids.push_back(music.music.id);
  }
  return ids;
}

}  // namespace testing_support
