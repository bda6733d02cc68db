// ArtistInfo.h: the catalogue's artist records, found by artist id.
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

// One artist of the catalogue document; field names are the document's keys.
struct artist_info_t {
  int32_t artist_id = 0;  // what music_info_t::user_id refers to
  std::string artist_name;
  std::string artist_name_kana;  // reading; orders the artist folder
  std::string website_url;
  std::string sns_url;
  std::string hash_image;  // picture "artist-image/<hash_image>.jpg"
  std::string introduce;
  // A picture on the device (full path) shown instead of the asset picture. Only the
  // local library's records have one; the catalogue document never sets it.
  std::string image_file;
};

class ArtistInfo {
 public:
  static ArtistInfo* getInstance();
  static void releaseInstance();

  ArtistInfo(const ArtistInfo&) = delete;
  ArtistInfo& operator=(const ArtistInfo&) = delete;

  // Stores a copy; a record whose artist_id is already present is dropped (the first wins).
  // Returns whether the record was stored.
  bool addArtistInfo(const artist_info_t* info);
  // The stored record, or null. The address stays valid until clear().
  const artist_info_t* getInfo(int artistId) const;
  void clear();
  // Drops the records added after the first count, the last first; the ones kept stay
  // where they are, so their addresses stay valid.
  void truncate(size_t count);

  // Every record in the order added.
  const std::deque<artist_info_t>& getInfoList() const { return _infos; }
  // Every record by ascending artist_id.
  const std::map<int, const artist_info_t*>& getInfoMap() const { return _index; }

 private:
  ArtistInfo() = default;
  ~ArtistInfo() = default;

  std::deque<artist_info_t> _infos;  // appending never moves a record
  std::map<int, const artist_info_t*> _index;
};
