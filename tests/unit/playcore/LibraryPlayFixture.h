// LibraryPlayFixture.h: a play of a local library music through the real play scene and
// the game's own environment, on an address where no server answers: the store, the
// standard judge sounds (bells, so one that rings shows in the output), the skins' search
// paths, a set imported into the library, and the play loaded for a difficulty.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "PlayCoreSupport.h"
#include "library/LibraryIndex.h"
#include "scenes/game/GamePlayEnvironment.h"
#include "scenes/game/GameScene.h"

namespace playcore_test {

class LibraryPlayFixture : public PlayCoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Imports the file or folder into the library, which must make charts charts; the
  // library's first music becomes the one played.
  void importSet(const std::string& path, int charts);
  // The play of the difficulty, once it has loaded (or was refused); autoplayed when asked.
  GameScene* load(DIFFICULTY difficulty, bool autoplay);

  std::shared_ptr<GamePlayEnvironment> _env;
  std::vector<std::string> _savedPaths;
  library::library_music_t _music;
  std::string _left;     // where the play went on to
  std::string _refusal;  // why the play was refused
};

}  // namespace playcore_test
