// PlayFieldHost.h: what the play-field presentation asks of the running play scene.
#pragma once

#include <string>

#include "base/Vec2.h"

namespace engine {
class Node;
}

class ComboEvent;
class Flagger;

// The play scene implements this and makes itself current while a play runs;
// tests drive the HUD, background and telops with their own host. Main thread only.
class PlayFieldHost {
 public:
  virtual ~PlayFieldHost() = default;

  static PlayFieldHost* getCurrent() { return _current; }
  static void setCurrent(PlayFieldHost* host) { _current = host; }  // null when the play is gone

  virtual ComboEvent* getComboEvent() = 0;  // may be null: milestones are then not registered
  virtual Flagger* getFlagger() = 0;        // may be null before the telops are built
  virtual engine::Node* getGameLayout() = 0;  // "res/game/game.csb", or null
  // Position of the game layout's child with that name; (0, 0) when it is missing.
  virtual engine::Vec2 getObjectPosition(const std::string& name) = 0;
  virtual float getJudgeLinePos() = 0;  // y of the judge line in road units

  virtual void pauseGame() = 0;
  virtual void resumeGame() = 0;
  virtual void retry() = 0;
  virtual void exit() = 0;
  virtual void end() = 0;

 private:
  static inline PlayFieldHost* _current = nullptr;
};
