// FavoriteMusic.h: the music ids the player marked as favourites, kept in the
// key-value store as ascending ids joined by ",". Main thread only.
#pragma once

#include <set>
#include <string>
#include <vector>

class FavoriteMusic {
 public:
  static constexpr const char* KEY = "favorite_musics";

  static FavoriteMusic* getInstance();  // loads the set on first use
  static void releaseInstance();

  FavoriteMusic(const FavoriteMusic&) = delete;
  FavoriteMusic& operator=(const FavoriteMusic&) = delete;

  bool isFavoriteMusic(int musicId) const;
  // Adds or removes the id, then writes the whole set and flushes, changed or not.
  void setFavoriteMusic(int musicId, bool favorite);
  std::vector<int> getFavoriteMusics() const;  // ascending

  // "3,7,12"; "" for none.
  static std::string serialize(const std::set<int>& ids);
  // Each ","-separated piece read by its leading decimal integer; a piece without one is 0.
  static std::set<int> deserialize(const std::string& text);

 private:
  FavoriteMusic();
  ~FavoriteMusic() = default;

  std::set<int> _ids;
};
