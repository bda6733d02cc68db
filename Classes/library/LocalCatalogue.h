// LocalCatalogue.h: the library's musics joined to the catalogue. After the server's records,
// MusicInfo gets one record per library music and ArtistInfo one per artist among them, so
// the browser tree, the list rows, the detail panel and the play find a local music as they
// find one of the server's.
//
// Artists are grouped by name, ignoring ASCII case and the spaces around it. An artist's id
// is the id of its first music (both are in the local range, in two separate id spaces): it
// stays while that music stays, so a browser path through the artist survives a rebuild.
// Its picture is drawn from its name the first time it is shown, and kept under
// "library/artists/". Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/ArtistInfo.h"
#include "library/LocalLibrary.h"

namespace library {

class LocalCatalogue {
 public:
  static LocalCatalogue* getInstance();
  static void releaseInstance();

  // Takes out the local records joined before and adds the index's musics after the
  // server's. The index is the writable directory's, opened on first use; a data
  // directory without one has no local musics (none is made for it). Returns how many
  // musics were joined: 0 also when the index cannot be opened (logged), and the server's
  // musics still show.
  size_t join();
  // The same with musics given (the benchmark's and the tests' way in).
  static void joinMusics(const std::vector<library_music_t>& musics);
  // Takes every record in the local range out of MusicInfo and ArtistInfo; the server's
  // records keep their order.
  static void dropJoined();

  // A music with its files, for a play; nothing when the library does not have it.
  std::optional<library_music_t> find(int32_t id);
  // Its rows and files go; its results and favourite mark stay in the store under its id.
  // The records stay until the next join.
  bool remove(int32_t id);

  // The artist's picture file, drawn from its name when it is not there yet; "" for an
  // artist without a picture file (the server's) or when it cannot be written.
  static std::string artistPicture(const artist_info_t& artist);

  static constexpr const char* ARTIST_PICTURE_FOLDER = "artists";  // in the library folder
  static constexpr int ARTIST_PICTURE_SIDE = 200;  // pixels; the largest place is the pop-over's 160 units

 private:
  LocalCatalogue() = default;
  bool openIndex();

  LocalLibrary _library;
  std::string _dataDir;  // of the open index
};

}  // namespace library
