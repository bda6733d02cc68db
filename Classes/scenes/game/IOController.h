// IOController.h: the head-up display of a play: combo counter, score count-up, clear gauge, pause button, title.
#pragma once

#include "base/Node.h"

namespace engine {
class Timeline;
}

class Gauge;

class IOController : public engine::Node {
 public:
  static constexpr int COMBO_SHOWN_FROM = 5;  // smaller combos hide the counter
  static constexpr int SCORE_STEPS = 17;      // frames a score change takes to count up
  static constexpr float TITLE_WIDTH = 520.0f;

  static IOController* create();
  bool init() override;

  void setCombo(int combo);
  void setScore(int score);     // the shown score counts up to it
  void update(float dt) override;
  void setGaugeRate(float rate);

  int getTargetScore() const { return _targetScore; }
  int getShownScore() const { return _shownScore; }
  int getScoreStep() const { return _scoreStep; }
  float getDigitPitch() const { return _digitPitch; }
  engine::Node* getComboNode() const { return _comboNode; }
  engine::Node* getComboNumber() const { return _comboNumber; }
  engine::Node* getScoreNode() const { return _scoreNode; }
  engine::Node* getScoreNumber() const { return _scoreNumber; }
  engine::Node* getPauseNode() const { return _pauseNode; }
  engine::Timeline* getComboAnimation() const { return _comboAnimation; }
  Gauge* getGauge() const { return _gauge; }

 private:
  IOController() = default;
  void buildCombo();
  void buildScore();
  void buildPauseButton();
  void showTitle();

  engine::Node* _comboNode = nullptr;
  engine::Node* _comboNumber = nullptr;
  engine::Node* _scoreNode = nullptr;
  engine::Node* _scoreNumber = nullptr;
  engine::Node* _pauseNode = nullptr;
  engine::Timeline* _comboAnimation = nullptr;
  engine::Timeline* _comboEventAnimation = nullptr;
  float _digitPitch = 0.0f;
  int _targetScore = 0;
  int _shownScore = 0;
  int _scoreStep = 0;
  bool _comboVisible = true;
  bool _scoreVisible = true;
  bool _gaugeVisible = true;
  Gauge* _gauge = nullptr;
};
