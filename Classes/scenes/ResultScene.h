// ResultScene.h: the result of the play just finished: music, difficulty, the
// counts of each judgement, maximum combo, rank and full-combo mark. Stores the
// best result, counts the score and the combo bonus up, then reveals the total,
// a new-record banner and the retry, next and share buttons. Leaving may first
// show an interstitial ad, once every "interstitial" plays. An autoplayed play is
// shown with its mark but neither counted nor stored. Game thread only, except
// onPresentationStateChanged (any thread).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/Layer.h"
#include "platform/AdFuture.h"
#include "platform/AdPresentationListener.h"

namespace engine {
class Node;
class Scene;
class Timeline;
}  // namespace engine
class ScoreIncrementer;

class ResultScene : public engine::Layer, public AdPresentationListener {
 public:
  static engine::Scene* createScene();
  static ResultScene* create();
  bool init() override;
  void update(float dt) override;
  ~ResultScene() override;

  void openNext();  // the front panel with the buttons comes in
  // HIDDEN: the select screen replaces this one EXIT_DELAY seconds later. Any thread:
  // it only posts to the main thread and touches nothing of the screen.
  void onPresentationStateChanged(AdInterstitial* ad, State state) override;

  void retry() { leave(true); }
  void next() { leave(false); }
  void share();

  bool isNewRecord() const { return _newRecord; }
  bool isRevealed() const { return _revealed; }
  ScoreIncrementer* getIncrementer(const std::string& name) const;
  engine::Node* getNode(const std::string& name) const;

  // The share message: each placeholder's first occurrence in the template replaced.
  static std::string makeShareText(const std::string& templ, const std::string& title, const std::string& artist,
                                   const std::string& option);
  // Whether leaving after the playCount-th result shows an interstitial.
  static bool isInterstitialDue(int playCount, int interval);

  static constexpr const char* LAYOUT = "res/result/result.csb";
  static constexpr const char* MIDDLE_LAYOUT = "res/result/layerMiddle.csb";
  static constexpr const char* FRONT_LAYOUT = "res/result/layerFront.csb";
  static constexpr const char* RECORD_LAYOUT = "res/result/record.csb";
  static constexpr const char* SHARE_TEMPLATE = "「[title]」by [artist] [option] #korumeli";
  static constexpr const char* CAPTURE_FILE = "result-capture.png";
  static constexpr const char* AUTO_PLAY_MARK = "autoPlay";  // shown for an autoplayed play
  static constexpr const char* EXIT_KEY = "exit_result";
  static constexpr float EXIT_DELAY = 1.0f;
  static constexpr int COUNT_FRAMES = 30;
  static constexpr int COUNT_DELAY_FRAMES = 15;

 private:
  ResultScene() = default;
  void fillTexts();
  void setupAnimations();
  void storeBest();
  void startCount();
  void reveal();
  void leave(bool retry);
  void showInterstitial();
  void onInterstitialInitialised(bool succeeded);
  void onInterstitialLoaded(bool succeeded);
  // Runs fn(succeeded) on the main thread once future completes, if this screen still
  // exists. An empty future (the service made no call) counts as a failure.
  void whenAnswered(const AdFuture& future, std::function<void(bool succeeded)> fn);
  void exitLater();
  void listenForBack();

  std::map<std::string, engine::Node*> _nodes;
  std::map<std::string, engine::Timeline*> _animations;
  std::map<std::string, ScoreIncrementer*> _incrementers;
  std::unique_ptr<AdInterstitial> _interstitial;
  engine::Node* _blocker = nullptr;
  // Expires with the screen, so ad answers that arrive later find it gone; other threads only copy it.
  const std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  bool _newRecord = false;
  bool _revealed = false;
  bool _leaving = false;
};
