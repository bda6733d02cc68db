// OfflineCatalogue.cpp: the kept document is read like a fresh one, then cut down.
#include "data/OfflineCatalogue.h"

#include <set>
#include <vector>

#include "data/ArtistInfo.h"
#include "data/CatalogueReader.h"
#include "data/MusicInfo.h"
#include "platform/AssetsManager.h"
#include "platform/FileUtils.h"
#include "platform/NativeBridgeAndroid.h"
#include "platform/Utils.h"

bool OfflineCatalogue::store(const std::string& document) {
  const std::vector<uint8_t> bytes(document.begin(), document.end());
  if (Utils::writeAssetFile(PATH, &bytes)) return true;
  NativeBridgeAndroid::log("SYNC: could not keep the catalogue for offline play");
  return false;
}

bool OfflineCatalogue::hasStored() { return Utils::isAssetFileExist(PATH); }

bool OfflineCatalogue::isPackageOnDevice(const music_info_t& music) {
  // Without a hash the path would be "music/.zip", which names no music's package.
  return !music.hash_data.empty() &&
         AssetsManager::getInstance()->isExistAssetFile("music/" + music.hash_data + ".zip", music.md5);
}

size_t OfflineCatalogue::load() {
  MusicInfo* musics = MusicInfo::getInstance();
  ArtistInfo* artists = ArtistInfo::getInstance();
  if (!hasStored()) return 0;
  if (!CatalogueReader::read(engine::FileUtils::getInstance()->getStringFromFile(Utils::getAssetFileName(PATH)))) {
    // A read that fails may already have added records, so both catalogues are emptied to match
    // the 0 returned.
    musics->clear();
    artists->clear();
    return 0;
  }
  // The records to keep are copied out first: MusicInfo can only cut from its end or clear
  // everything, and clear() destroys the records this loop walks over.
  std::vector<music_info_t> kept;
  std::set<int> keptArtists;
  for (const music_info_t& music : musics->getInfoList()) {
    if (!isPackageOnDevice(music)) continue;
    kept.push_back(music);
    keptArtists.insert(music.user_id);
  }
  std::vector<artist_info_t> keptArtistInfos;
  // Walking the artist list, not the id set, keeps the artists in their catalogue order. If musics
  // by artists 4, 4 and 9 were read and only the first is on the device, artist 4 alone stays.
  for (const artist_info_t& artist : artists->getInfoList())
    if (keptArtists.count(artist.artist_id)) keptArtistInfos.push_back(artist);
  musics->clear();
  artists->clear();
  for (music_info_t& music : kept) musics->addMusicInfo(std::move(music));
  for (const artist_info_t& artist : keptArtistInfos) artists->addArtistInfo(&artist);
  // Moving the records out left the vector's length as it was. Their ids came from MusicInfo's
  // list, where each is unique, so every add succeeded and this is also the number stored.
  return kept.size();
}
