// MusicInfo.h: the catalogue's music records, in document order, found by id.
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

// One music of the catalogue document; field names are the document's keys.
struct music_info_t {
  int32_t id = 0;
  int32_t user_id = 0;    // artist_id of the music's artist
  int32_t new_order = 0;  // "new" and level folders list higher values first
  int32_t level_normal = 0;
  int32_t level_hard = 0;
  std::string artist_name;
  std::string title;
  std::string title_kana;  // reading; groups and orders the title folders
  std::string comment;
  std::string hash_index;  // preview "music/<hash_index>.ogg"
  std::string hash_image;  // jacket "music-image/<hash_image>.jpg"
  std::string tweet_option;
  std::string bpm;
  std::string bf_key;     // package cipher key
  std::string hash_data;  // package "music/<hash_data>.zip"
  std::string md5;        // digest of the current package
  // A picture on the device (full path) shown before the asset jacket. Only the local
  // library's records have one; the catalogue document never sets it.
  std::string image_file;
};

class MusicInfo {
 public:
  static MusicInfo* getInstance();
  static void releaseInstance();

  MusicInfo(const MusicInfo&) = delete;
  MusicInfo& operator=(const MusicInfo&) = delete;

  // Stores a copy; a record whose id is already present is dropped (the first wins).
  // Returns whether the record was stored.
  bool addMusicInfo(const music_info_t* info);
  bool addMusicInfo(music_info_t&& info);  // the same, taking the record over
  // The stored record, or null. The address stays valid until clear().
  const music_info_t* getInfo(int id) const;
  void clear();
  // Drops the records added after the first count, the last first; the ones kept stay
  // where they are, so their addresses stay valid.
  void truncate(size_t count);

  // Every record in the order added. A deque: appending never moves a record.
  const std::deque<music_info_t>& getInfoList() const { return _infos; }

 private:
  MusicInfo() = default;
  ~MusicInfo() = default;

  std::deque<music_info_t> _infos;
  std::map<int, const music_info_t*> _index;
};
