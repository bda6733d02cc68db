// OfflineCatalogue.h: the last catalogue document a sync could read, kept in the asset
// directory, and the catalogue it gives when the content server cannot be reached: only
// the musics whose packages are on the device (with their artists), so every music shown
// can be played. Main thread only.
#pragma once

#include <cstddef>
#include <string>

struct music_info_t;

class OfflineCatalogue {
 public:
  // Keeps the document (written whole or not at all); false, logged, when it cannot be written.
  static bool store(const std::string& document);
  static bool hasStored();

  // Reads the kept document into the catalogues (which the caller has cleared) and keeps
  // the musics with their packages on the device and the artists of those. Returns how
  // many musics it kept: 0, with the catalogues left empty, without a readable document.
  static size_t load();

  // The music's package is on the device and current (its record holds the catalogue's digest).
  static bool isPackageOnDevice(const music_info_t& music);

  static constexpr const char* PATH = "configs/configs.json";  // in the asset directory, as on the server
};
