// SoundWatch.h: the sound engine on the virtual device for tests of the screens, with
// the game's common sound effects registered as at start-up (and the buttons' click
// sound), and a count of the effects each mixed block started: what a screen asked for.
//
//   testing_support::SoundWatch sounds;  // after the search paths reach the built sounds
//   frames(1);
//   sounds.mix();                        // one block after each frame
//   EXPECT_EQ(sounds.started("clear"), 1);
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace testing_support {

// Finalises the sound engine and releases its singletons, the game's background music
// player among them (before the nodes go: its source still has a parent then), so the
// next test starts with no source of this one.
void stopSoundEngine();

class SoundWatch {
 public:
  SoundWatch();   // starts the engine on the virtual device, then GameApp::registerCommonSounds
  ~SoundWatch();  // clears the buttons' click sound and releases the sound singletons
  SoundWatch(const SoundWatch&) = delete;
  SoundWatch& operator=(const SoundWatch&) = delete;

  // Renders one block (8 ms): the queued requests run, and every effect that is
  // now playing from its start counts as started once.
  void mix();
  int started(const std::string& name) const;  // since construction or the last forget()
  void forget() { _started.clear(); }
  // Requests waiting for the next block (each play, stop or seek is one).
  static size_t queued();

 private:
  std::map<std::string, int> _started;
};

}  // namespace testing_support
