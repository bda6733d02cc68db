// LocalLibrary.h: the library as the screens will use it: its musics as records beside the
// catalogue's, one music looked up for a play, one removed. The files and rows go; the
// player's results and favourites stay in the key-value store under the music's id, and
// come back with it if the same set is imported again. Main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/MusicInfo.h"
#include "library/LibraryIndex.h"

namespace library {

class LocalLibrary {
 public:
  // Opens the index in the data directory (see LibraryIndex::open).
  bool open(const std::string& dataDir) { return _index.open(dataDir); }
  bool isOpen() const { return _index.isOpen(); }

  std::vector<library_music_t> listMusics() const { return _index.listMusics(); }
  std::optional<library_music_t> find(int32_t id) const { return _index.getMusic(id); }
  bool remove(int32_t id) { return _index.removeMusic(id); }

  static bool isLocalId(int32_t id) { return id >= FIRST_LOCAL_ID; }

  // The record the browser tree takes. user_id stays 0 (LocalCatalogue gives it its
  // artist), and no server asset stands behind it (the hashes, key and digest stay empty):
  // image_file is the jacket made at import. title_kana is the reading, or the title
  // itself; new_order is the import time in seconds since 2020, so the newest import comes
  // first; a music without a hard chart has level_hard 0; the comment says where it came
  // from and which chart is on each difficulty.
  static music_info_t toMusicInfo(const library_music_t& music);

  LibraryIndex& index() { return _index; }

 private:
  LibraryIndex _index;
};

}  // namespace library
