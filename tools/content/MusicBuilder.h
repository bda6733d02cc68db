// MusicBuilder.h: everything of one demo music: its sound, charts, package and preview.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DemoCatalogue.h"

namespace content {

struct BuiltMusic {
  std::vector<uint8_t> package;  // enciphered ZIP of "seq.xml" and "bgm.ogg"
  std::vector<uint8_t> preview;  // Ogg Vorbis excerpt
  std::string key;               // printable Blowfish key
  std::string bpm;               // tempo text, "128" or "144-152"
  int levelNormal = 0;
  int levelHard = 0;
  double seconds = 0.0;          // length of the music
  std::string error;             // non-empty when the music could not be built
};

class MusicBuilder {
 public:
  static constexpr double kMinSeconds = 62.0;
  static constexpr double kMaxSeconds = 145.0;
  static constexpr double kPreviewSeconds = 15.0;

  MusicBuilder(const DemoMusic& music, const DemoArtist& artist, uint64_t seed) : _music(music), _artist(artist), _seed(seed) {}

  // Safe to run for several musics at once on separate threads.
  BuiltMusic build() const;

 private:
  DemoMusic _music;
  DemoArtist _artist;
  uint64_t _seed;
};

}  // namespace content
