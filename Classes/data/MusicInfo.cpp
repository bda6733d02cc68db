// MusicInfo.cpp: music records and their id index.
#include "data/MusicInfo.h"

#include <utility>

namespace {
// Stays null until the first getInstance() and again after releaseInstance(), so a later
// getInstance() starts with an empty catalogue.
MusicInfo* gInstance = nullptr;
}  // namespace

MusicInfo* MusicInfo::getInstance() {
  if (!gInstance) gInstance = new MusicInfo();
  return gInstance;
}

void MusicInfo::releaseInstance() {
  delete gInstance;
  gInstance = nullptr;
}

bool MusicInfo::addMusicInfo(const music_info_t* info) {
  if (!info || _index.count(info->id)) return false;
  _infos.push_back(*info);
  // The index points at the deque's own copy, not at the caller's record, which may go away after
  // the call.
  _index.emplace(info->id, &_infos.back());
  return true;
}

bool MusicInfo::addMusicInfo(music_info_t&& info) {
  if (_index.count(info.id)) return false;
  _infos.push_back(std::move(info));
  // The id is read from the stored record because info has been moved from by now.
  _index.emplace(_infos.back().id, &_infos.back());
  return true;
}

const music_info_t* MusicInfo::getInfo(int id) const {
  auto it = _index.find(id);
  return it == _index.end() ? nullptr : it->second;
}

void MusicInfo::clear() {
  _index.clear();
  _infos.clear();
}

void MusicInfo::truncate(size_t count) {
  while (_infos.size() > count) {
    // The index entry goes first, while the record is still there to give its id.
    _index.erase(_infos.back().id);
    _infos.pop_back();  // a deque keeps the other records where they are
  }
}
