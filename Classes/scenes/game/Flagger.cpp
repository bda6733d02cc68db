// Flagger.cpp: telop playback with jingles, and the continue / retry / exit menu.
#include "scenes/game/Flagger.h"

#include <functional>

#include "base/Log.h"
#include "layout/Timeline.h"
#include "platform/FileUtils.h"
#include "platform/Utils.h"
#include "scenes/game/PlayFieldHost.h"
#include "sound/SoundEffect.h"
#include "ui/Widget.h"

namespace {

// Runs the telops at both ends of a play and the pause menu between them, telling the current host
// when to resume, pause, retry, exit or end. The host hears of a start or an end from the telop's
// last-frame callback, or at once when the telop is missing, so a lost layout cannot stall the
// play. The paused and ended flags decide which requests still count.
const char* outcomeName(RESULT_TYPE result) {
  switch (result) {
    case RESULT_FAILED: return "failed";
    case RESULT_FULLCOMBO: return "fullcombo";
    case RESULT_PFC: return "pfc";
    case RESULT_CLEARED:
    default: return "cleared";
  }
}

// Menu buttons may sit inside groups of the layout.
engine::Widget* findWidget(engine::Node* node, const std::string& name) {
  if (!node) return nullptr;
  for (engine::Node* child : node->getChildren()) {
    if (child->getName() == name) {
      // A node with the right name that is no widget is passed over, but its children are still
      // searched.
      if (auto* widget = dynamic_cast<engine::Widget*>(child)) return widget;
    }
    if (engine::Widget* found = findWidget(child, name)) return found;
  }
  return nullptr;
}

// Looks the host up at the moment of the call, so a callback that fires when there is no current
// host does nothing.
void withHost(const std::function<void(PlayFieldHost&)>& fn) {
  if (PlayFieldHost* host = PlayFieldHost::getCurrent()) fn(*host);
}

}  // namespace

Flagger* Flagger::create() {
  auto* flagger = new Flagger();
  return engine::finishCreate(flagger, flagger->init());
}

std::string Flagger::endTelopFile(RESULT_TYPE result) { return std::string("telop/result_") + outcomeName(result) + ".csb"; }

std::string Flagger::endJingleFile(RESULT_TYPE result) {
  return std::string("telop/resources/result_") + outcomeName(result) + ".ogg";
}

std::shared_ptr<SoundEffect> Flagger::loadJingle(const std::string& file) {
  if (!engine::FileUtils::getInstance()->isFileExist(file)) return nullptr;  // a silent telop still runs
  return SoundEffect::create(engine::FileUtils::getInstance()->fullPathForFilename(file), JINGLE_VOICES);
}

bool Flagger::init() {
  if (!Node::init()) return false;
  _pauseMenu = Utils::createCSNode(MENU_LAYOUT);
  if (_pauseMenu) {
    addChild(_pauseMenu);
    _pauseMenu->setVisible(false);
  }
  _readyTelop = Utils::createCSNodeWithTimeline(READY_TELOP, &_readyAnimation);
  if (_readyTelop) {
    addChild(_readyTelop);
    _readyTelop->setVisible(false);
    // Holds the telop on its first frame until startGame plays it.
    if (_readyAnimation) _readyAnimation->gotoFrameAndPause(0);
  }
  _readySound = loadJingle(READY_JINGLE);
  _ended = false;
  attachMenuButtons();
  return true;
}

// A missing menu or button is simply skipped, as findWidget returns null for both.
void Flagger::attachMenuButtons() {
  if (engine::Widget* button = findWidget(_pauseMenu, "btnContinue")) {
    button->addClickEventListener([this](engine::Ref*) { continueGame(); });
  }
  if (engine::Widget* button = findWidget(_pauseMenu, "btnRetry")) {
    button->addClickEventListener([](engine::Ref*) { withHost([](PlayFieldHost& host) { host.retry(); }); });
  }
  if (engine::Widget* button = findWidget(_pauseMenu, "btnExit")) {
    button->addClickEventListener([](engine::Ref*) { withHost([](PlayFieldHost& host) { host.exit(); }); });
  }
}

// Serves both the first start and the return from the menu, so the ready telop runs again before
// the host resumes.
void Flagger::startGame() {
  if (_readySound) _readySound->play();
  if (!_readyTelop || !_readyAnimation) {
    // Without a ready telop the play must still start.
    engine::log("FLAGGER", "no ready telop: starting at once");
    withHost([](PlayFieldHost& host) { host.resumeGame(); });
    return;
  }
  _readyTelop->setVisible(true);
  engine::Node* telop = _readyTelop;
  _readyAnimation->setLastFrameCallFunc([telop] {
    withHost([](PlayFieldHost& host) { host.resumeGame(); });
    telop->setVisible(false);
  });
  _readyAnimation->gotoFrameAndPlay(0, false);
}

// Also works while the ready telop is still running; once the play has ended it is ignored, so the
// menu cannot open over the end telop.
void Flagger::stopGame() {
  if (_ended) return;
  holdReadyTelop();
  _paused = true;
  if (_pauseMenu) _pauseMenu->setVisible(true);
  withHost([](PlayFieldHost& host) { host.pauseGame(); });
}

// Without this the telop's end would start the music under the menu.
void Flagger::holdReadyTelop() {
  if (_readyAnimation) {
    // The callback is cleared before the rewind, so the host is not resumed while paused;
    // startGame sets it anew.
    _readyAnimation->clearLastFrameCallFunc();
    _readyAnimation->gotoFrameAndPause(0);
  }
  if (_readyTelop) _readyTelop->setVisible(false);
  if (_readySound) _readySound->stopAll();
}

void Flagger::continueGame() {
  if (!_paused || _ended) return;
  // Cleared before the telop starts, so back during the telop opens the menu again instead of
  // continuing twice.
  _paused = false;
  if (_pauseMenu) _pauseMenu->setVisible(false);
  startGame();
}

void Flagger::back() {
  if (_paused) {
    continueGame();
  } else {
    stopGame();
  }
}

void Flagger::endGame(RESULT_TYPE result) {
  // Set first, so from here on stopGame and continueGame do nothing while the end telop plays.
  _ended = true;
  // Loaded only now because the file depends on the outcome; a full combo, for example, uses
  // telop/result_fullcombo.csb.
  _endTelop = Utils::createCSNodeWithTimeline(endTelopFile(result), &_endAnimation);
  _endSound = loadJingle(endJingleFile(result));
  if (_endSound) _endSound->play();
  if (!_endTelop || !_endAnimation) {
    engine::log("FLAGGER", "no end telop for outcome %d: going on at once", static_cast<int>(result));
    withHost([](PlayFieldHost& host) { host.end(); });
    return;
  }
  _endTelop->setCameraMask(PLAY_CAMERA_MASK, true);
  addChild(_endTelop);
  _endAnimation->setLastFrameCallFunc([] { withHost([](PlayFieldHost& host) { host.end(); }); });
  _endAnimation->gotoFrameAndPlay(0, false);
}
