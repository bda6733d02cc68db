// CatalogueReader.h: reads the catalogue document ("configs/configs.json") into
// MusicInfo, ArtistInfo and GameSettings. Main thread only.
#pragma once

#include <string>

class CatalogueReader {
 public:
  // Adds the document's musics and artists, in array order, to the catalogues (which the
  // caller has cleared) and sets GameSettings. Members of the wrong type read as 0, the
  // empty text or false. A body that is not JSON adds nothing, leaves GameSettings as it
  // was and returns false (with a log line).
  static bool read(const std::string& body);
};
