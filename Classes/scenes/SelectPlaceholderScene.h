// SelectPlaceholderScene.h: a stand-in for the music select screen: the catalogue's
// musics in a scrolling list, each with a normal and a hard button that start a play.
// Replaced by the real select screen later; nothing else depends on its insides.
//
// Node names for scripts: "music_<id>/btnNormal", "music_<id>/btnHard".
#pragma once

#include <functional>

#include "base/Layer.h"
#include "scenes/game/SequenceData.h"

namespace engine {
class Node;
class Scene;
}

class SelectPlaceholderScene : public engine::Layer {
 public:
  using PlaySceneFactory = std::function<engine::Scene*()>;

  static engine::Scene* createScene();
  static SelectPlaceholderScene* create();
  bool init() override;

  // How a play screen is made (the game installs it at start-up); without one the
  // buttons say that plays are not available.
  static void setPlaySceneFactory(PlaySceneFactory factory);

  // Makes the music and difficulty current in PlayData and replaces the screen with a play.
  void startPlay(int musicId, DIFFICULTY difficulty);

 private:
  engine::Node* makeRow(int musicId, float y);
};
