// Flagger.h: the moments that frame a play: the ready telop, the pause menu and the end telop.
#pragma once

#include <memory>
#include <string>

#include "base/Node.h"
#include "scenes/game/PlayData.h"

namespace engine {
class Timeline;
}

class SoundEffect;

class Flagger : public engine::Node {
 public:
  static constexpr int JINGLE_VOICES = 3;
  static constexpr unsigned short PLAY_CAMERA_MASK = 4;  // drawn by the play scene's camera

  static Flagger* create();
  bool init() override;

  void startGame();                  // ready telop; its end resumes the play
  // Pause with the menu, unless the play has ended. A ready telop under way is cut
  // short: the play waits in the menu until the player chooses.
  void stopGame();
  void continueGame();               // the menu's "continue": hide it, then the ready telop again
  void back();                       // the back key: pause a running play, continue a paused one
  void endGame(RESULT_TYPE result);  // end telop; its end moves to the result screen

  bool isEnded() const { return _ended; }
  bool isPaused() const { return _paused; }  // the menu holds the play
  engine::Node* getReadyTelop() const { return _readyTelop; }
  engine::Timeline* getReadyAnimation() const { return _readyAnimation; }
  engine::Node* getPauseMenu() const { return _pauseMenu; }
  engine::Node* getEndTelop() const { return _endTelop; }
  engine::Timeline* getEndAnimation() const { return _endAnimation; }

  // The end telop layout and jingle of an outcome ("telop/result_cleared.csb", ...).
  static std::string endTelopFile(RESULT_TYPE result);
  static std::string endJingleFile(RESULT_TYPE result);
  static constexpr const char* READY_TELOP = "telop/ready.csb";
  static constexpr const char* READY_JINGLE = "telop/resources/ready.ogg";
  static constexpr const char* MENU_LAYOUT = "button/menu.csb";

 private:
  Flagger() = default;
  void attachMenuButtons();
  void holdReadyTelop();
  static std::shared_ptr<SoundEffect> loadJingle(const std::string& file);

  engine::Node* _readyTelop = nullptr;
  engine::Timeline* _readyAnimation = nullptr;
  std::shared_ptr<SoundEffect> _readySound;
  engine::Node* _pauseMenu = nullptr;
  engine::Node* _endTelop = nullptr;
  engine::Timeline* _endAnimation = nullptr;
  std::shared_ptr<SoundEffect> _endSound;
  bool _ended = false;
  bool _paused = false;
};
