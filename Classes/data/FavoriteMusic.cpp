// FavoriteMusic.cpp: the favourite set and its stored text.
#include "data/FavoriteMusic.h"

#include <charconv>

#include "platform/KeyValueStore.h"

namespace {

// Keeps the favourite ids in a sorted set, read from the key-value store when the instance is
// made. Queries are answered from memory, and a change writes the whole set back through
// serialize(), the counterpart of deserialize().
FavoriteMusic* gInstance = nullptr;

int leadingInteger(const std::string& text) {
  int value = 0;  // kept when the text has no number in range
  // Reading stops at the first character that is not a digit and skips no leading space: "12x"
  // gives 12, " 12" gives 0.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

FavoriteMusic* FavoriteMusic::getInstance() {
  if (!gInstance) gInstance = new FavoriteMusic();
  return gInstance;
}

void FavoriteMusic::releaseInstance() {
  delete gInstance;
  gInstance = nullptr;
}

FavoriteMusic::FavoriteMusic() : _ids(deserialize(engine::KeyValueStore::getInstance()->getStringForKey(KEY))) {}

bool FavoriteMusic::isFavoriteMusic(int musicId) const { return _ids.count(musicId) != 0; }

void FavoriteMusic::setFavoriteMusic(int musicId, bool favorite) {
  if (favorite) {
    _ids.insert(musicId);
  } else {
    _ids.erase(musicId);
  }
  auto* store = engine::KeyValueStore::getInstance();
  store->setStringForKey(KEY, serialize(_ids));
  store->flush();
}

std::vector<int> FavoriteMusic::getFavoriteMusics() const { return {_ids.begin(), _ids.end()}; }

std::string FavoriteMusic::serialize(const std::set<int>& ids) {
  std::string text;
  for (int id : ids) {
    if (!text.empty()) text += ',';
    text += std::to_string(id);
  }
  return text;
}

std::set<int> FavoriteMusic::deserialize(const std::string& text) {
  std::set<int> ids;
  // Without this return the loop would see one empty piece and add id 0.
  if (text.empty()) return ids;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    // For the last piece comma is npos, and the huge length is cut to the end of the text: "3,7"
    // gives 3, then 7 from position 2.
    ids.insert(leadingInteger(text.substr(start, comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return ids;
}
