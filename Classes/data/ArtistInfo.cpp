// ArtistInfo.cpp: artist records and their id index.
#include "data/ArtistInfo.h"

namespace {
// Stores artist records in a deque and finds them through a map from artist id to the record's
// address. Adding and removing change both containers together, so each index entry points at a
// stored record.
ArtistInfo* gInstance = nullptr;
}  // namespace

ArtistInfo* ArtistInfo::getInstance() {
  if (!gInstance) gInstance = new ArtistInfo();
  return gInstance;
}

void ArtistInfo::releaseInstance() {
  delete gInstance;
  gInstance = nullptr;
}

bool ArtistInfo::addArtistInfo(const artist_info_t* info) {
  if (!info || _index.count(info->artist_id)) return false;
  _infos.push_back(*info);
  _index.emplace(info->artist_id, &_infos.back());
  return true;
}

const artist_info_t* ArtistInfo::getInfo(int artistId) const {
  auto it = _index.find(artistId);
  return it == _index.end() ? nullptr : it->second;
}

void ArtistInfo::clear() {
  _index.clear();
  _infos.clear();
}

void ArtistInfo::truncate(size_t count) {
  while (_infos.size() > count) {
    // The index entry goes first, because its id is read from the record that pop_back() destroys.
    _index.erase(_infos.back().artist_id);
    _infos.pop_back();  // a deque keeps the other records where they are
  }
}
