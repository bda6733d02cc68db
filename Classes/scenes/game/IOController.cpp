// IOController.cpp: builds the HUD from the combo, score, gauge and button skins and keeps its counters.
#include "scenes/game/IOController.h"

#include <algorithm>

#include "data/MusicInfo.h"
#include "data/PlayerSettings.h"
#include "layout/Timeline.h"
#include "platform/Utils.h"
#include "scenes/Common.h"
#include "scenes/game/ComboEvent.h"
#include "scenes/game/Flagger.h"
#include "scenes/game/Gauge.h"
#include "scenes/game/PlayData.h"
#include "scenes/game/PlayFieldHost.h"
#include "scenes/game/SequenceObject.h"
#include "ui/Button.h"
#include "ui/Text.h"

// Builds the HUD of a play as a node tree and turns combo, score and gauge calls into pictures.
// Through create, init builds the parts one after another; a part that fails to load leaves its
// pointer null, and the rest still works. The visibility settings are read once here, so a change
// made later shows only in a newly built HUD. setScore only sets a target and a step, and the
// per-frame update moves the shown number towards it.
IOController* IOController::create() {
  auto* io = new IOController();
  return engine::finishCreate(io, io->init());
}

bool IOController::init() {
  if (!Node::init()) return false;
  buildCombo();
  buildScore();
  _gauge = Gauge::create();
  if (_gauge) addChild(_gauge);
  buildPauseButton();
  showTitle();

  PlayerSettings* settings = PlayerSettings::getInstance();
  _comboVisible = settings->getParam(PlayerSettings::VISIBLE_COMBO) != 0;
  _scoreVisible = settings->getParam(PlayerSettings::VISIBLE_SCORE) != 0;
  _gaugeVisible = settings->getParam(PlayerSettings::VISIBLE_GAUGE) != 0;
  if (_comboNode) _comboNode->setVisible(_comboVisible);
  if (_scoreNode) _scoreNode->setVisible(_scoreVisible);
  if (_gauge) _gauge->setVisible(_gaugeVisible);

  _targetScore = _shownScore = _scoreStep = 0;
  // Must follow the reading of _comboVisible; 0 is below COMBO_SHOWN_FROM, so this hides the
  // counter that setVisible may just have shown.
  setCombo(0);
  Common::setNumber(_scoreNumber, 0, false, 0.0f);
  scheduleUpdate();
  return true;
}

void IOController::buildCombo() {
  _comboNode = Utils::createCSNodeWithTimeline("combo/combo.csb", &_comboAnimation);
  if (!_comboNode) return;
  SequenceObject::setTouchdisabled(_comboNode);
  addChild(_comboNode);
  if (_comboAnimation) _comboAnimation->gotoFrameAndPause(0);
  _comboNumber = _comboNode->getChildByName("number");
  engine::Node* ones = _comboNumber ? _comboNumber->getChildByName("num00000001") : nullptr;
  engine::Node* tens = _comboNumber ? _comboNumber->getChildByName("num00000010") : nullptr;
  // The spacing of the digits is measured from the layout: ones at x 40 and tens at x 10 give 30.
  // It stays 0 if either digit is missing.
  if (ones && tens) _digitPitch = ones->getPositionX() - tens->getPositionX();

  engine::Node* eventNode = _comboNode->getChildByName("combo_event");
  if (!eventNode) return;
  _comboEventAnimation = Utils::createTimeLine("combo/combo_event.csb");
  if (!_comboEventAnimation) return;
  eventNode->runAction(_comboEventAnimation);
  PlayFieldHost* host = PlayFieldHost::getCurrent();
  if (ComboEvent* comboEvent = host ? host->getComboEvent() : nullptr) comboEvent->regist(_comboEventAnimation);
}

void IOController::buildScore() {
  _scoreNode = Utils::createCSNode("score/score.csb");
  if (!_scoreNode) return;
  SequenceObject::setTouchdisabled(_scoreNode);
  addChild(_scoreNode);
  _scoreNumber = _scoreNode->getChildByName("number");
}

void IOController::buildPauseButton() {
  _pauseNode = Utils::createCSNode("button/pause.csb");
  if (!_pauseNode) return;
  addChild(_pauseNode);
  PlayFieldHost* host = PlayFieldHost::getCurrent();
  if (host) _pauseNode->setPosition(host->getObjectPosition("pause"));
  if (auto* button = _pauseNode->getChildByName<engine::Button>("btnPause")) {
    // The host is looked up at the click, not captured, so the button holds no pointer to a host
    // that may be gone by then.
    button->addClickEventListener([](engine::Ref*) {
      PlayFieldHost* current = PlayFieldHost::getCurrent();
      if (Flagger* flagger = current ? current->getFlagger() : nullptr) flagger->stopGame();
    });
  }
}

// The labels belong to the host's game layout, not to this node, so the host and its layout must
// exist before the HUD is created; otherwise the title is left as it is.
void IOController::showTitle() {
  PlayFieldHost* host = PlayFieldHost::getCurrent();
  engine::Node* layout = host ? host->getGameLayout() : nullptr;
  engine::Node* middle = layout ? layout->getChildByName("middleNode") : nullptr;
  if (!middle) return;
  const music_info_t* music = MusicInfo::getInstance()->getInfo(PlayData::getInstance()->getMusicId());
  if (!music) return;
  const bool visible = PlayerSettings::getInstance()->getParam(PlayerSettings::VISIBLE_TITLE) != 0;
  auto fill = [&](const char* name, const std::string& text) {
    auto* label = middle->getChildByName<engine::Text>(name);
    if (!label) return;
    label->setString(text);
    Utils::setTextLimitWidth(label, TITLE_WIDTH);
    label->setVisible(visible);
  };
  fill("txtMusic", music->title);
  fill("txtArtist", music->artist_name);
}

void IOController::setCombo(int combo) {
  if (!_comboNode) return;
  if (combo < COMBO_SHOWN_FROM || !_comboVisible) {
    _comboNode->setVisible(false);
    return;
  }
  _comboNode->setVisible(true);
  if (_comboAnimation) _comboAnimation->play("open", false);
  Common::setNumber(_comboNumber, combo, true, _digitPitch);
}

void IOController::setScore(int score) {
  _targetScore = score;
  // Measured from the number on screen, so a new score during a count-up continues from there: 0
  // to 1700 gives steps of 100.
  _scoreStep = (score - _shownScore) / SCORE_STEPS;
}

void IOController::update(float /*dt*/) {
  if (_shownScore == _targetScore) return;
  // The minimum keeps the last step from passing the target. A target below the shown score is
  // taken over in one frame.
  _shownScore = std::min(_shownScore + _scoreStep, _targetScore);
  Common::setNumber(_scoreNumber, _shownScore, false, 0.0f);
}

void IOController::setGaugeRate(float rate) {
  if (_gauge) _gauge->setRate(rate);
}
