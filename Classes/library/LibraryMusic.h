// LibraryMusic.h: one imported music as the library keeps it: what the select screen
// lists, and where a play finds the files it re-reads. Plain data; any thread.
//
// On disk, "<data dir>/library/<id>/" holds "jacket.jpg" (made at import) and "files/"
// with the set's own files under their names in the set: the chart files, the audio,
// the keysounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/ImportedChart.h"

namespace library {

constexpr int32_t FIRST_LOCAL_ID = 1000000000;  // the content server's ids are below it

struct library_chart_t {
  int difficulty = 1;          // DIFFICULTY_NORMAL (1) or DIFFICULTY_HARD (2)
  std::string format;          // "osu", "bms", "sm"
  std::string fileName;        // the chart file, relative to "files/"
  int chartIndex = 0;          // which of the file's playable charts (a .sm file holds several)
  std::string difficultyName;  // as the file names it
  int level = LEVEL_MIN;
  int noteCount = 0;           // a long note counts once
};

struct library_music_t {
  int32_t id = 0;
  std::string setKey;          // digest of the set's chart files, and which part of the set
  std::string setDigest;       // the same for every music made from one set
  std::string title;
  std::string titleReading;
  std::string artist;
  std::string artistReading;
  std::string bpm;             // "150", or "90-180" when the tempo changes
  std::string sourceName;      // the archive or folder it was imported from
  std::string folder;          // absolute, ending in "/": "<data dir>/library/<id>/"
  std::string audioFile;       // relative to "files/"; empty for a keysound-only chart
  std::string jacketFile;      // absolute path of the jacket picture
  int64_t previewMs = 0;       // where the preview starts, in the music's time
  int64_t lengthMs = 0;        // of the music
  int64_t leadInMs = 0;        // silence the chart asks for before the music
  int64_t importedAtMs = 0;    // Unix time of the import: the "new" order
  std::vector<library_chart_t> charts;  // the normal chart, then the hard one when there is one
  std::vector<std::string> files;       // everything under "files/" (filled by LibraryIndex::getMusic)

  const library_chart_t* chart(int difficulty) const {
    for (const library_chart_t& c : charts) {
      if (c.difficulty == difficulty) return &c;
    }
    return nullptr;
  }
  std::string filesFolder() const { return folder + "files/"; }
};

}  // namespace library
