// LocalCatalogue.cpp: local records in and out of the catalogue, artists by name, their pictures.
#include "library/LocalCatalogue.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unordered_map>

#include "base/Log.h"
#include "data/MusicInfo.h"
#include "library/EntryPath.h"
#include "library/JacketMaker.h"
#include "platform/FileUtils.h"

namespace fs = std::filesystem;

namespace library {

namespace {

const char* const TAG = "LIBRARY";
LocalCatalogue* gInstance = nullptr;

// "  Some Artist " and "some artist" are one artist.
std::string artistKey(const std::string& name) {
  const size_t first = name.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const size_t last = name.find_last_not_of(" \t");
  return EntryPath::foldCase(std::string_view(name).substr(first, last - first + 1));
}

// FNV-1a: a file name that stays the same from build to build (std::hash need not).
std::string pictureName(const std::string& key) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : key) hash = (hash ^ c) * 1099511628211ull;
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.jpg", static_cast<unsigned long long>(hash));
  return name;
}

// "<data dir>/library/" from a music's folder "<data dir>/library/<id>/" (text, not
// std::filesystem: ten thousand paths split apart were a quarter of a join).
std::string libraryFolderOf(const library_music_t& music) {
  const std::string_view folder(music.folder);
  if (folder.size() < 2) return {};
  const size_t slash = folder.find_last_of('/', folder.size() - 2);
  return slash == std::string_view::npos ? std::string() : std::string(folder.substr(0, slash + 1));
}

// Records in the local range out of a catalogue: joined records sit at its end, where they
// go at once; one further in (the server's records read after a join) makes a rebuild.
template <typename Catalogue, typename Record, typename IdOf, typename Add>
void dropLocal(Catalogue* catalogue, IdOf idOf, Add add) {
  const auto& records = catalogue->getInfoList();
  size_t keep = records.size();
  while (keep > 0 && LocalLibrary::isLocalId(idOf(records[keep - 1]))) --keep;
  const auto kept = records.begin() + static_cast<std::ptrdiff_t>(keep);
  if (std::none_of(records.begin(), kept, [&](const Record& r) { return LocalLibrary::isLocalId(idOf(r)); })) {
    catalogue->truncate(keep);
    return;
  }
  std::vector<Record> server;
  std::copy_if(records.begin(), kept, std::back_inserter(server),
               [&](const Record& r) { return !LocalLibrary::isLocalId(idOf(r)); });
  catalogue->clear();
  for (const Record& record : server) add(catalogue, record);
}

}  // namespace

LocalCatalogue* LocalCatalogue::getInstance() {
  if (!gInstance) gInstance = new LocalCatalogue();
  return gInstance;
}

void LocalCatalogue::releaseInstance() {
  delete gInstance;
  gInstance = nullptr;
}

bool LocalCatalogue::openIndex() {
  const std::string dataDir = engine::FileUtils::getInstance()->getWritablePath();
  if (_library.isOpen() && dataDir == _dataDir) return true;
  _library.index().close();
  _dataDir = dataDir;
  // A player who never imported has no library, and the game makes none for them.
  std::error_code ec;
  if (!fs::exists(dataDir + LibraryIndex::FILE_NAME, ec)) return false;
  if (_library.open(dataDir)) return true;
  engine::log(TAG, "the library cannot be opened: only the server's musics are shown");
  return false;
}

size_t LocalCatalogue::join() {
  if (!openIndex()) {
    dropJoined();
    return 0;
  }
  const std::vector<library_music_t> musics = _library.listMusics();
  joinMusics(musics);
  return musics.size();
}

void LocalCatalogue::dropJoined() {
  dropLocal<MusicInfo, music_info_t>(
      MusicInfo::getInstance(), [](const music_info_t& m) { return m.id; },
      [](MusicInfo* musics, const music_info_t& m) { musics->addMusicInfo(&m); });
  dropLocal<ArtistInfo, artist_info_t>(
      ArtistInfo::getInstance(), [](const artist_info_t& a) { return a.artist_id; },
      [](ArtistInfo* artists, const artist_info_t& a) { artists->addArtistInfo(&a); });
}

void LocalCatalogue::joinMusics(const std::vector<library_music_t>& musics) {
  dropJoined();
  // First the artists, so each music can name its artist's id: the smallest of its musics'.
  std::unordered_map<std::string, artist_info_t> artists;
  for (const library_music_t& music : musics) {
    const std::string key = artistKey(music.artist);
    auto [it, added] = artists.try_emplace(key);
    artist_info_t& artist = it->second;
    if (!added && artist.artist_id <= music.id) continue;
    artist.artist_id = music.id;
    artist.artist_name = music.artist;
    artist.artist_name_kana = music.artistReading.empty() ? music.artist : music.artistReading;
    const std::string library = libraryFolderOf(music);
    if (!library.empty()) artist.image_file = library + ARTIST_PICTURE_FOLDER + "/" + pictureName(key);
  }
  int refused = 0;
  ArtistInfo* artistInfo = ArtistInfo::getInstance();
  for (const auto& [key, artist] : artists) {
    if (!artistInfo->addArtistInfo(&artist)) ++refused;
  }
  MusicInfo* musicInfo = MusicInfo::getInstance();
  for (const library_music_t& music : musics) {
    music_info_t info = LocalLibrary::toMusicInfo(music);
    info.user_id = artists.at(artistKey(music.artist)).artist_id;
    if (!musicInfo->addMusicInfo(std::move(info))) ++refused;
  }
  // Only a server record in the local range can be in the way, and the server's come first.
  if (refused > 0) engine::log(TAG, "%d local records refused: the catalogue has their ids already", refused);
}

std::optional<library_music_t> LocalCatalogue::find(int32_t id) {
  if (!LocalLibrary::isLocalId(id) || !openIndex()) return std::nullopt;
  return _library.find(id);
}

bool LocalCatalogue::remove(int32_t id) {
  if (!LocalLibrary::isLocalId(id) || !openIndex()) return false;
  const bool removed = _library.remove(id);
  engine::log(TAG, removed ? "music %d removed from the library" : "music %d could not be removed", id);
  return removed;
}

std::string LocalCatalogue::artistPicture(const artist_info_t& artist) {
  if (artist.image_file.empty()) return {};
  std::error_code ec;
  if (fs::is_regular_file(artist.image_file, ec)) return artist.image_file;
  const std::vector<uint8_t> jpeg = JacketMaker::generate("artist " + artistKey(artist.artist_name),
                                                          ARTIST_PICTURE_SIDE);
  const std::string folder = fs::path(artist.image_file).parent_path().string();
  auto* files = engine::FileUtils::getInstance();
  if (jpeg.empty() || !files->createDirectory(folder) || !files->writeDataToFile(jpeg, artist.image_file)) {
    engine::log(TAG, "the picture of artist %d cannot be made", artist.artist_id);
    return {};
  }
  return artist.image_file;
}

}  // namespace library
