// DemoCatalogue.h: the artists and musics of the demo content tree (names, readings, styles).
#pragma once

#include <string>
#include <vector>

#include "SongStyle.h"

namespace content {

struct DemoArtist {
  int id;
  std::string name;
  std::string nameKana;
  std::string introduce;
  std::string websiteUrl;
  std::string snsUrl;
  StyleKind style;
  std::string motif;  // what the artist picture shows: "stars", "cat", "moon", "pixels"
};

struct DemoMusic {
  int id;
  int artistId;
  std::string title;
  std::string titleKana;
  std::string comment;
  std::string tweetOption;
  bool tempoChange;  // the last chorus speeds up
};

struct DemoCatalogue {
  std::vector<DemoArtist> artists;
  std::vector<DemoMusic> musics;
};

// `musicCount` musics: the first eight are hand-named, further ones are numbered variations.
DemoCatalogue makeDemoCatalogue(int musicCount);

}  // namespace content
