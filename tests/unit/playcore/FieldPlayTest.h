// FieldPlayTest.h: a whole play scene with the game's own environment and play
// field, drawn from the fixture skin, on a small chart made on the spot and
// driven frame by frame on the virtual sound clock. Tests look at the running
// field's nodes, its animations and the sounds it asks for.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PlayCoreSupport.h"
#include "base/Node.h"
#include "scenes/game/GameScene.h"

class GamePlayEnvironment;
struct sequence_t;

namespace playcore_test {

class FieldPlayTest : public PlayCoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts a play of chartText over musicSeconds of music and runs frames until
  // the play field is built (the ready telop has begun). False when it was not built.
  bool startPlay(const std::string& chartText, double musicSeconds);
  // The same play, added to the scene while it is still loading; null when it cannot be made.
  // A package is made once per chart and length in a test, so the same play finds it stored.
  GameScene* beginPlay(const std::string& chartText, double musicSeconds);
  bool packageStored() const;  // the last play's package is stored with its record
  // One frame; then the touches of planned taps that came due are released and pressed.
  void step();
  void steps(int n);
  // Taps every note of the played chart for which `hit` is true at its time (within
  // a frame), from now on; the others pass untouched.
  void tapNotes(std::function<bool(const sequence_t&)> hit) { _hit = std::move(hit); }
  void tapAt(float x, float y);  // press, and release on the next step
  void pressBack(int sdlKey);     // a key press and release through the desktop input

  // The first node of type T under the play, depth first; null when there is none.
  template <class T>
  T* find() const {
    return findUnder<T>(_game);
  }
  template <class T>
  static T* findUnder(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* found = dynamic_cast<T*>(node)) return found;
    for (engine::Node* child : node->getChildren()) {
      if (T* found = findUnder<T>(child)) return found;
    }
    return nullptr;
  }

  GameScene* _game = nullptr;
  std::string _left;  // where the play went: "result" or "select"

 private:
  void pressDueNotes();

  std::shared_ptr<GamePlayEnvironment> _env;
  std::vector<uint8_t> _package;
  std::map<std::pair<std::string, double>, std::vector<uint8_t>> _packages;  // by chart text and length
  std::function<bool(const sequence_t&)> _hit;
  std::vector<engine::Touch> _held;  // pressed last step, released this one
  std::vector<const sequence_t*> _tapped;
  int _nextTouchId = 200;
};

}  // namespace playcore_test
