// MusicGameData.h: one music's package opened for a play: deciphered, unzipped,
// its chart loaded and shifted, its music decoded behind one second of silence. A
// music of the local library gives the same from its own files instead.
// Built on the play's loader thread; only read after the hand-off to the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/LibraryMusic.h"
#include "scenes/game/SequenceData.h"
#include "sound/SoundSource.h"

class MusicGameData {
 public:
  static constexpr const char* CHART_ENTRY = "seq.xml";
  static constexpr const char* MUSIC_ENTRY = "bgm.ogg";
  static constexpr int LEAD_IN_MS = 1000;  // silence in front of the music; chart times move with it

  // A new package with load(fileName, key) run on it. An object whose load failed
  // has null members and says why in getError().
  static std::shared_ptr<MusicGameData> create(const std::string& fileName, const std::string& key);
  // A new one with loadLibrary(music) run on it.
  static std::shared_ptr<MusicGameData> createFromLibrary(const library::library_music_t& music);

  // fileName: the stored package's full name; key: the catalogue's raw key (secret:
  // never logged). 0 on success; -1 when the package cannot be used (see getError).
  int load(const std::string& fileName, const std::string& key);
  // A local music: its chart files read again and its audio decoded, with its own lead-in
  // and then the package's second of silence in front. 0 on success; -1 when a file is
  // gone or no longer reads (getError names it).
  int loadLibrary(const library::library_music_t& music);

  // The key as used: only the printable ASCII characters 0x21..0x7E, in order.
  static std::string filterKey(const std::string& key);
  // Deciphers bytes into a new buffer of the same size; a tail shorter than one
  // block is copied as it is. Empty when the key is empty.
  static std::vector<uint8_t> decodeBlowfish(const std::string& key, const uint8_t* bytes, size_t size);

  // The refusal of a package that opened but has no notes for the chosen difficulty:
  // the package is sound and stays stored, and the player is told the difficulty is missing.
  static constexpr const char* NO_CHART_FOR_DIFFICULTY = "the music has no chart for this difficulty";
  // How the refusal of a local music whose files are gone or damaged begins; what
  // follows names the file.
  static constexpr const char* LOCAL_FILES_UNUSABLE = "the local music cannot be played";

  // Why the play cannot use this package for that difficulty; "" when it can.
  // Covers a failed load (getError) and a chart without that difficulty's notes.
  std::string getPlayRefusal(int difficulty) const;

  const std::string& getError() const { return _error; }  // "" after a good load
  const std::shared_ptr<sound::SoundSource>& getBgmSource() const { return bgmSource; }
  const std::shared_ptr<SequenceData>& getSequenceData() const { return sequenceData; }

  // The music's volume from the player's settings: autoVolume 0 keeps the source's
  // default (a negative result), else gameBgmVolume (0..10) / 10 x 0.5.
  static float bgmVolumeFor(int autoVolume, int gameBgmVolume);
  void applyBgmVolume(float volume);  // a negative volume does nothing

  std::shared_ptr<sound::SoundSource> bgmSource;  // not yet playing
  std::shared_ptr<SequenceData> sequenceData;     // every time shifted by LEAD_IN_MS

 private:
  int fail(const std::string& reason);

  std::string _error = "the music package has not been loaded";
};
