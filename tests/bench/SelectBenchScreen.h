// SelectBenchScreen.h: the music select screen of the benchmarks: the game's resources,
// a fresh store, a generated catalogue of realistic musics (Latin, Japanese and mixed
// titles with readings, 300 artists with readings, some full-width and half-width
// spellings, from a fixed seed; every other one a local music), and optionally the
// offscreen renderer drawing every frame.
#pragma once

#include <string>

#include "render/Renderer.h"
#include "render/SceneDrawer.h"

class SelectScene;

namespace bench_support {

// Clears MusicInfo and ArtistInfo, adds count musics and the artists, and builds the
// browser tree. Even musics are the server's (ids from 1000), odd ones the library's,
// joined as an import joins them; "new" lists them in the order they were made.
void fillBenchCatalogue(int count);

class SelectBenchScreen {
 public:
  SelectBenchScreen(int musics, bool drawn);
  ~SelectBenchScreen();
  bool drawn() const { return _drawn; }

  static SelectScene* open(const std::string& path);  // a new running select screen at path; null on failure
  static void frame();                                // one frame of 1/60 s

 private:
  engine::Renderer _renderer;
  engine::SceneDrawer _drawer{_renderer};
  bool _drawn = false;
};

}  // namespace bench_support
