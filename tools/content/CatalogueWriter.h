// CatalogueWriter.h: the catalogue document "configs/configs.json" of a content tree.
#pragma once

#include <string>
#include <vector>

#include "DemoCatalogue.h"

namespace content {

struct CatalogueMusic {
  DemoMusic music;
  std::string artistName;
  int newOrder;  // higher is newer
  int levelNormal;
  int levelHard;
  std::string bpm;
  std::string key;
  std::string hashData;
  std::string hashIndex;
  std::string hashImage;
  std::string md5;
};

struct CatalogueArtist {
  DemoArtist artist;
  std::string hashImage;
};

struct GameSetting {
  int interstitial;  // plays between interstitial ads
  bool oldData;      // shows the legacy account transfer
};

std::string writeCatalogue(const std::vector<CatalogueMusic>& musics, const std::vector<CatalogueArtist>& artists,
                           const GameSetting& setting);

}  // namespace content
