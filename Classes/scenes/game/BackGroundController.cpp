// BackGroundController.cpp: loads "bg/bg.csb" and runs its optional status, bar, beat and milestone timelines.
#include "scenes/game/BackGroundController.h"

#include <algorithm>
#include <string>

#include "layout/Timeline.h"
#include "platform/Utils.h"
#include "scenes/game/ComboEvent.h"
#include "scenes/game/PlayFieldHost.h"
#include "scenes/game/SequenceObject.h"

namespace {

// Drives the background layout in two ways: the bar and beat timelines are set each frame to the
// frame that matches a phase, while the status timeline plays by itself and is steered by
// last-frame callbacks. init looks the timelines up, and each may stay null, so the per-frame
// methods do nothing for a missing one. update passes the clear condition on every frame, and
// playState turns that repeated request into a single transition.
void pauseAtRate(engine::Timeline* timeline, float rate) {
  if (!timeline) return;
  // With a duration of 60, a rate of 0.5 stops on frame 30; clamping keeps a rate outside 0..1
  // from asking for a frame outside the timeline.
  rate = std::clamp(rate, 0.0f, 1.0f);
  timeline->gotoFrameAndPause(static_cast<int>(static_cast<float>(timeline->getDuration()) * rate));
}

}  // namespace

BackGroundController* BackGroundController::create() {
  auto* bg = new BackGroundController();
  return engine::finishCreate(bg, bg->init());
}

bool BackGroundController::init() {
  if (!Node::init()) return false;
  _background = Utils::createCSNode("bg/bg.csb");
  if (!_background) return true;  // logged by the reader; the play goes on over a bare screen
  addChild(_background);
  SequenceObject::setTouchdisabled(_background);
  _status = runOnChild("status", "bg/status.csb");
  // Forced, because no loop is running yet and an unforced request would be ignored.
  if (_status) playNormal(true);
  _bar = runOnChild("bar", "bg/bar.csb");
  _beat = runOnChild("beat", "bg/beat.csb");
  if (engine::Timeline* milestones = runOnChild("combo_event", "bg/combo_event.csb")) {
    PlayFieldHost* host = PlayFieldHost::getCurrent();
    // This is the only place the milestones are registered, so the host's combo event must exist
    // before init runs.
    if (ComboEvent* comboEvent = host ? host->getComboEvent() : nullptr) comboEvent->regist(milestones);
  }
  return true;
}

engine::Timeline* BackGroundController::runOnChild(const char* child, const char* file) {
  engine::Node* node = _background->getChildByName(child);
  if (!node) return nullptr;
  engine::Timeline* timeline = Utils::createTimeLine(file);
  if (timeline) node->runAction(timeline);
  return timeline;
}

void BackGroundController::update(bool clear, float barRate, float beatRate) {
  pauseAtRate(_beat, beatRate);
  pauseAtRate(_bar, barRate);
  checkStatus(clear);
}

void BackGroundController::checkStatus(bool clear) {
  if (!_status) return;
  if (clear) {
    playFever(false);
  } else {
    playNormal(false);
  }
}

bool BackGroundController::isNormal() const { return Utils::isBetweenAnimation(_status, "normal_loop"); }

bool BackGroundController::isFever() const { return Utils::isBetweenAnimation(_status, "fever_loop"); }

void BackGroundController::playFever(bool force) { playState("normal", "fever", force); }

void BackGroundController::playNormal(bool force) { playState("fever", "normal", force); }

// Normal to fever runs normal_out, fever_in, fever_loop. During out and in neither loop matches,
// so the request repeated each frame cannot restart the chain; a condition that flips meanwhile is
// taken up once the new loop is reached.
void BackGroundController::playState(const char* from, const char* to, bool force) {
  if (!_status) return;
  engine::Timeline* status = _status;
  const std::string in = std::string(to) + "_in";
  const std::string loop = std::string(to) + "_loop";
  // Captures copies, since it runs long after this call has returned, and drops itself once the
  // loop is playing.
  auto thenLoop = [status, loop] {
    status->play(loop, true);
    status->clearLastFrameCallFunc();
  };
  if (Utils::isBetweenAnimation(status, std::string(from) + "_loop")) {
    status->play(std::string(from) + "_out", false);
    status->setLastFrameCallFunc([status, in, thenLoop] {
      status->play(in, false);
      status->setLastFrameCallFunc(thenLoop);
    });
  } else if (force) {
    status->play(in, false);
    status->setLastFrameCallFunc(thenLoop);
  }
}
