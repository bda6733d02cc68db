// PlayEnvironment.h: what a play takes from the rest of the game: the catalogue
// record of the music (or the local library's), the player's settings, the package
// download, the skin files, the play field, and the screens around the play. Main
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/LibraryMusic.h"
#include "scenes/game/JudgeSeManager.h"
#include "scenes/game/PlayField.h"

class PlayEnvironment {
 public:
  // The catalogue fields a play needs.
  struct music_t {
    int id = 0;
    std::string hashData;  // package "music/<hashData>.zip"
    std::string md5;       // digest recorded with the stored package
    std::string bfKey;     // package key (secret: never logged)
    // Set for a music of the local library: the play reads its files, and there is no
    // package to download.
    std::shared_ptr<const library::library_music_t> local;
  };

  // The player's settings a play reads, already limited to their edited ranges.
  struct settings_t {
    int judgeTiming = 0;    // ms; a positive offset makes the play time run behind the music
    int judgeOffset = 0;    // ms, added to judgeTiming (-200..200)
    int musicOffset = 0;    // ms, this music's own, added too (-200..200)
    int visualOffset = 0;   // ms the notes are drawn later than their play time (-200..200)
    int roadDegree = 2;     // 0..10
    int autoVolume = 1;     // 0: the music keeps the source's default volume
    int gameBgmVolume = 10;  // 0..10
    int fullscreen = 0;      // 1: the design area stretched to the whole screen
    int judgeLinePos = 120;  // y of the judge line on the road, 0..200
    int speed = 2;           // scroll speed index, 0..10
    bool exactInputTiming = true;  // touches judged at their stamps; false: when their frame began
    JudgeSeManager::choice_t judgeSe;
  };

  using BodyCallback = std::function<void(const std::vector<uint8_t>* body)>;

  virtual ~PlayEnvironment() = default;

  virtual bool findMusic(int id, music_t* out) = 0;
  virtual settings_t readSettings() = 0;
  // GET of the content server's address + path; body is null when the request failed.
  virtual void download(const std::string& path, BodyCallback done) = 0;
  // The chosen skin parts' files: (file to read, name under the runtime skin
  // directory). The play copies them on its loader thread.
  struct skin_file_t {
    std::string source;
    std::string target;  // "note/...", "road/..."
  };
  virtual std::vector<skin_file_t> listSkinFiles() { return {}; }
  virtual std::unique_ptr<PlayField> createPlayField() = 0;
  // The play is over: "result" after an ended play, "select" after retry or exit.
  virtual void leavePlay(const std::string& next) = 0;
  // The play cannot start; reason says why in a sentence for the player.
  virtual void refusePlay(const std::string& reason) = 0;
};
