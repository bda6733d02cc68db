// ResultScene.cpp: filling the result layout, the best-result store, the count-up,
// the reveal, and the ways out (retry, next, share, the interstitial).
#include "scenes/ResultScene.h"

#include <algorithm>
#include <array>

#include "base/Director.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "data/GameSettings.h"
#include "data/MusicInfo.h"
#include "data/PlayerData.h"
#include "layout/Timeline.h"
#include "platform/FirebaseManager.h"
#include "platform/NativeBridge.h"
#include "platform/NativeBridgeAndroid.h"
#include "platform/Utils.h"
#include "render/Renderer.h"
#include "scenes/Common.h"
#include "scenes/CommonDialog.h"
#include "scenes/ResultTimingPanel.h"
#include "scenes/ScoreIncrementer.h"
#include "scenes/SelectSceneFactory.h"
#include "scenes/game/PlayData.h"
#include "sound/SoundManager.h"
#include "ui/ImageView.h"
#include "ui/Text.h"
#include "ui/Widget.h"

namespace {

// The first node named name below node, depth first.
engine::Node* findByName(engine::Node* node, const std::string& name) {
  // Accepting null lets callers search below a node that was itself not found. The node passed in
  // is never tested, only what lies below it.
  if (!node) return nullptr;
  for (engine::Node* child : node->getChildren()) {
    // A child is tested before its own subtree, and that subtree before the next sibling, so with
    // duplicate names the first in this order wins.
    if (child->getName() == name) return child;
    if (engine::Node* found = findByName(child, name)) return found;
  }
  return nullptr;
}

// The same node as a T; null when it is missing or of another type.
template <class T>
T* findByName(engine::Node* node, const std::string& name) {
  // Only the first node of that name is considered: if it has another type the result is null,
  // even when a later one would fit.
  return dynamic_cast<T*>(findByName(node, name));
}

// A label missing from the layout is skipped, so a layout may leave some out.
void setLabel(engine::Node* root, const char* name, const std::string& text) {
  if (auto* label = findByName<engine::Text>(root, name)) label->setString(text);
}

// Safe from any thread: fn runs on the main thread, and only while the screen still
// exists (alive has not expired) and is on the stage. No reference count is touched here.
void postWhileAlive(std::weak_ptr<bool> alive, engine::Node* screen, std::function<void()> fn) {
  engine::Scheduler::performFunctionInMainThread([alive = std::move(alive), screen, fn = std::move(fn)] {
    // The order matters: screen may dangle once alive has expired, so it must not be touched
    // before lock() succeeds.
    if (alive.lock() && screen->isRunning()) fn();
  });
}

}  // namespace

engine::Scene* ResultScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (ResultScene* layer = create()) scene->addChild(layer);
  return scene;
}

ResultScene* ResultScene::create() {
  auto* layer = new ResultScene();
  return engine::finishCreate(layer, layer->init());
}

ResultScene::~ResultScene() {
  // The ad holds a plain pointer to this screen as its listener and must not call it once it is
  // gone.
  if (_interstitial) _interstitial->setListener(nullptr);
}

// Builds the screen in an order the later steps lean on: nodes are looked up before texts and
// timelines use them, the incrementers exist before startCount and update read them, and storeBest
// settles _newRecord before the count can end in reveal.
bool ResultScene::init() {
  if (!engine::Layer::init()) return false;
  // Counted on arrival, so leave() tests a number that already includes this play. An autoplay is
  // not counted.
  if (!PlayData::getInstance()->isAutoPlay()) PlayData::getInstance()->increasePlayCount();

  engine::Timeline* own = nullptr;
  engine::Node* top = Utils::createCSNodeWithTimeline(LAYOUT, &own);
  if (top) addChild(top);
  _nodes["top"] = top;
  const std::array<std::pair<const char*, const char*>, 6> names = {
      {{"front", "frontNode"}, {"middle", "middleNode"}, {"total", "scoreNode"},
       {"raw", "rawscoreNode"}, {"combo", "comboBonus"}, {"record", "record"}}};
  // A name that isn't found is stored as null, so later code tests the pointer and not whether the
  // key exists.
  for (const auto& [key, name] : names) _nodes[key] = findByName(top, name);
  // Holds the retry, next and share buttons, which thus stay hidden until openNext shows them at
  // the end of the count.
  if (_nodes["front"]) _nodes["front"]->setVisible(false);

  fillTexts();
  // An autoplay's taps are the game's own: nothing to learn about the player's timing.
  ResultTimingPanel::setup(findByName(top, ResultTimingPanel::PANEL), PlayData::getInstance()->getHits(),
                           PlayData::getInstance()->getMusicId(), !PlayData::getInstance()->isAutoPlay());
  setupAnimations();
  if (own) own->gotoFrameAndPause(0);

  // The same two keys name the nodes to count on and the incrementers that drive them; startCount
  // and update rely on both entries being there.
  for (const char* key : {"raw", "combo"}) {
    ScoreIncrementer* incrementer = ScoreIncrementer::create();
    _incrementers[key] = incrementer;
    addChild(incrementer);
  }
  storeBest();
  startCount();

  if (auto* retryButton = findByName<engine::Widget>(_nodes["front"], "btnRetry")) {
    retryButton->addClickEventListener([this](engine::Ref*) { retry(); });
  }
  if (auto* nextButton = findByName<engine::Widget>(_nodes["front"], "btnNext")) {
    nextButton->addClickEventListener([this](engine::Ref*) { next(); });
  }
  if (auto* tweet = findByName<engine::Widget>(_nodes["front"], "btnTweet")) {
    const std::string templ = SHARE_TEMPLATE;
    // The button is offered only if the template has all three placeholders; otherwise it is
    // hidden and gets no listener.
    bool usable = templ.find("[title]") != std::string::npos && templ.find("[artist]") != std::string::npos &&
                  templ.find("[option]") != std::string::npos;
    tweet->setVisible(usable);
    if (usable) tweet->addClickEventListener([this](engine::Ref*) { share(); });
  }
  scheduleUpdate();
  return true;
}

void ResultScene::fillTexts() {
  PlayData* play = PlayData::getInstance();
  engine::Node* middle = _nodes["middle"];
  engine::Node* top = _nodes["top"];
  const int musicId = play->getMusicId();
  Common::setupMusicInfo(middle, musicId);
  Common::setupThumbnailMusic(middle, musicId);
  Common::setupMusicTitle(findByName(top, "musicTitle"), musicId);
  // For a music without info, the level and bpm are left as the layout has them.
  if (const music_info_t* music = MusicInfo::getInstance()->getInfo(musicId)) {
    // Any difficulty other than normal is shown as hard, here and for the mode image below.
    int level = play->getDifficulty() == DIFFICULTY_NORMAL ? music->level_normal : music->level_hard;
    Common::setDifficulty(findByName(top, "diff"), level);
    Common::setBpm(findByName(top, "bpm"), music->bpm);
  }
  setLabel(top, "txtCombo", std::to_string(play->getMaxCombo()));
  std::string totalNotes = "/";
  totalNotes += std::to_string(play->getNotes());  // appended: g++ 12 warns wrongly on "/" + string
  setLabel(top, "txtTotalNotes", totalNotes);
  setLabel(top, "txtPerfect", std::to_string(play->getPerfectCount()));
  setLabel(top, "txtGreat", std::to_string(play->getGreatCount()));
  setLabel(top, "txtGood", std::to_string(play->getGoodCount()));
  setLabel(top, "txtNg", std::to_string(play->getMissCount()));
  if (engine::Node* fullCombo = findByName(top, "fullcomboNode")) fullCombo->setVisible(play->isFullCombo());
  Common::setRank(findByName(top, "imgRank"), play->getClearRank());
  if (auto* mode = findByName<engine::ImageView>(top, "imgMode")) {
    mode->loadTexture(play->getDifficulty() == DIFFICULTY_NORMAL ? "resources/label_result_normal.png"
                                                                 : "resources/label_result_hard.png");
  }
}

void ResultScene::setupAnimations() {
  // The timelines are only prepared here; reveal and openNext start them, and test for null first.
  _animations["middle"] = Utils::runTimeLinePaused(MIDDLE_LAYOUT, _nodes["middle"]);
  _animations["front"] = Utils::runTimeLinePaused(FRONT_LAYOUT, _nodes["front"]);
  _animations["record"] = Utils::runTimeLinePaused(RECORD_LAYOUT, _nodes["record"]);
}

// The best result, unless the game played by itself: an autoplay gets its mark and
// leaves the store as it was.
void ResultScene::storeBest() {
  PlayData* play = PlayData::getInstance();
  const bool autoPlay = play->isAutoPlay();
  if (engine::Node* mark = findByName(_nodes["top"], AUTO_PLAY_MARK)) mark->setVisible(autoPlay);
  if (!autoPlay) {
    PlayerData* player = PlayerData::getInstance();
    // A copy taken before setPlayResult, as the stored result may be this play's own afterwards
    // and the comparison for a new record would fail.
    const play_result_t stored = player->getPlayResult(play->getMusicId(), play->getDifficulty());
    play_result_t result;
    result.music_id = play->getMusicId();
    result.difficulty = play->getDifficulty();
    result.score = static_cast<int32_t>(play->getTotalScore());
    result.clear_rank = play->getClearRank();
    // Excellent is tested first, so a play that is both excellent and a full combo gets 2; a plain
    // full combo gets 1, anything else 0.
    result.combo_grade = play->isExcellent() ? 2 : play->isFullCombo() ? 1 : 0;
    player->setPlayResult(&result);
    // Equal scores are no record: 5000 stored against 5000 played gives false, against 5001 true.
    // With rank F the flag stays false whatever the score, though the result was still handed to
    // the store.
    _newRecord = stored.score < play->getTotalScore() && play->getClearRank() > RANK_F;
  }
  if (engine::Node* banner = findByName(_nodes["top"], "newRecord")) banner->setVisible(_newRecord);
}

// Chains the two counts through their end callbacks: the score runs first, its end starts the
// bonus, and the end of the bonus calls reveal. Starting both here would make them run side by
// side.
void ResultScene::startCount() {
  PlayData* play = PlayData::getInstance();
  const int score = static_cast<int>(play->getScore());
  const int bonus = static_cast<int>(play->getComboBonus());
  Common::setNumber(_nodes["combo"], 0, false, 0.0f);  // waits at 0 while the score counts
  _incrementers["raw"]->setup(_nodes["raw"], 0, score, COUNT_FRAMES, COUNT_DELAY_FRAMES, [this, bonus] {
    _incrementers["combo"]->setup(_nodes["combo"], 0, bonus, COUNT_FRAMES, COUNT_DELAY_FRAMES, [this] { reveal(); });
  });
}

void ResultScene::update(float) {
  // The total has no counter of its own and is summed each frame, so it follows both counts: 700
  // on the first and 20 on the second show 720.
  Common::setNumber(_nodes["total"], _incrementers["raw"]->getCurrent() + _incrementers["combo"]->getCurrent(), false,
                    0.0f);
}

void ResultScene::reveal() {
  _revealed = true;
  SoundManager::getInstance()->playSe("rank");
  Common::playIndex(PlayData::getInstance()->getMusicId());
  // The record banner waits for the end of the middle part's "show" animation, so the callback is
  // set before play starts it. Without that timeline the banner is not opened and only the sound
  // is played.
  if (engine::Timeline* middle = _animations["middle"]) {
    if (_newRecord) {
      middle->setAnimationEndCallFunc("show", [this] {
        if (engine::Timeline* record = _animations["record"]) record->play("open", false);
        SoundManager::getInstance()->playSe("clear");
      });
    }
    middle->play("show", false);
  } else if (_newRecord) {
    SoundManager::getInstance()->playSe("clear");
  }
  // Called as soon as "show" has been started, not when it ends, so the player can leave while the
  // animations run.
  openNext();
}

void ResultScene::openNext() {
  if (_nodes["front"]) _nodes["front"]->setVisible(true);
  if (engine::Timeline* front = _animations["front"]) front->play("show", false);
}

// With interval 3, counts 3 and 6 are due and 4 is not, as 4 % 3 = 1. An interval of 0 or less is
// raised to 1, which avoids a division by zero and makes every count due.
bool ResultScene::isInterstitialDue(int playCount, int interval) { return playCount % std::max(1, interval) == 0; }

// Common exit of retry and next. The choice is written to PlayData before the scene changes, since
// this screen doesn't outlive the change.
void ResultScene::leave(bool retrying) {
  if (_leaving) return;  // one way out: a second tap would start a second ad or timer
  _leaving = true;
  PlayData::getInstance()->setRetry(retrying);
  if (isInterstitialDue(PlayData::getInstance()->getPlayCount(), GameSettings::getInstance()->getInterstitial())) {
    showInterstitial();
  } else {
    // Without an ad the exit takes the path of an ad that was just closed, so the scene change
    // lives in one place.
    onPresentationStateChanged(nullptr, State::HIDDEN);
  }
}

// Starts the chain initialize, loadAd, show, with each step begun by the answer to the one before.
// Every failure still ends in onPresentationStateChanged with HIDDEN, so a broken ad can't keep
// the player on this screen.
void ResultScene::showInterstitial() {
  _interstitial = FirebaseManager::getInstance()->getAdsService().createInterstitial();
  if (!_interstitial) {
    onPresentationStateChanged(nullptr, State::HIDDEN);
    return;
  }
  _blocker = Common::openBlocker(this);
  whenAnswered(_interstitial->initialize(NativeBridge::getAdParent(), FirebaseManager::getInterstitialAdUnitId()),
               [this](bool succeeded) { onInterstitialInitialised(succeeded); });
}

void ResultScene::onInterstitialInitialised(bool succeeded) {
  // Set before the ad can be loaded and shown, as its HIDDEN report is what leaves the screen
  // after a shown ad.
  _interstitial->setListener(this);
  if (!succeeded) {
    exitLater();
    return;
  }
  whenAnswered(_interstitial->loadAd(), [this](bool loaded) { onInterstitialLoaded(loaded); });
}

void ResultScene::onInterstitialLoaded(bool succeeded) {
  if (succeeded) {
    // Nothing more happens here on success: the exit waits for the ad to report HIDDEN.
    _interstitial->show();
  } else {
    exitLater();
  }
}

// Calls fn exactly once per answer, with false when the request was never made. In that case fn
// runs at once, inside this call; otherwise it runs later on the main thread, and not at all if
// the screen has gone.
void ResultScene::whenAnswered(const AdFuture& future, std::function<void(bool succeeded)> fn) {
  if (future.status() == AdFuture::Status::INVALID) {
    NativeBridgeAndroid::log("ADS: the interstitial made no request; going on without it");
    fn(false);
    return;
  }
  // The SDK may complete on a thread of its own: the answer reaches the screen through the queue.
  std::weak_ptr<bool> alive = _alive;
  future.onCompletion([this, alive, fn = std::move(fn)](const AdFuture& done) {
    const bool succeeded = done.error() == AdFuture::ERROR_NONE;
    // this is only passed along as a pointer here, since the screen may already be destroyed;
    // postWhileAlive decides on the main thread whether it may be used. The success flag is read
    // now, as done belongs to this callback.
    postWhileAlive(alive, this, [fn, succeeded] { fn(succeeded); });
  });
}

void ResultScene::exitLater() {
  Common::closeBlocker(_blocker);
  _blocker = nullptr;
  onPresentationStateChanged(nullptr, State::HIDDEN);
}

void ResultScene::onPresentationStateChanged(AdInterstitial*, State state) {
  // Other states, such as the ad being shown, don't end the screen.
  if (state != State::HIDDEN) return;
  postWhileAlive(_alive, this, [this] {
    // The delayed call belongs to this node's schedule, so it has to be set up on the main thread,
    // which is why it is posted first.
    scheduleOnce([](float) { engine::Director::getInstance()->replaceScene(SelectSceneFactory::createScene()); },
                 EXIT_DELAY, EXIT_KEY);
  });
}

std::string ResultScene::makeShareText(const std::string& templ, const std::string& title, const std::string& artist,
                                       const std::string& option) {
  // One pass over the template, so a title that happens to contain "[artist]" stays as it is.
  const std::array<std::pair<const char*, const std::string*>, 3> fields = {
      {{"[title]", &title}, {"[artist]", &artist}, {"[option]", &option}}};
  std::vector<std::pair<size_t, size_t>> found;  // position in templ, field index
  for (size_t i = 0; i < fields.size(); ++i) {
    // Only the first occurrence of each placeholder is replaced; a repeated one stays as text.
    size_t at = templ.find(fields[i].first);
    if (at != std::string::npos) found.emplace_back(at, i);
  }
  // The template may order its placeholders freely, while the loop below copies from left to right
  // and needs them by position.
  std::sort(found.begin(), found.end());
  std::string text;
  size_t from = 0;
  for (const auto& [at, i] : found) {
    if (at < from) continue;  // overlapping placeholders cannot both be replaced
    // For "[title] / [artist]" with title "A[artist]" and artist "B", the finds are at 0 and 10.
    // The first round adds "A[artist]" and moves from to 7, the second adds " / " and "B", giving
    // "A[artist] / B".
    text += templ.substr(from, at - from) + *fields[i].second;
    from = at + std::string(fields[i].first).size();
  }
  return text + templ.substr(from);
}

void ResultScene::share() {
  engine::Renderer* renderer = engine::Renderer::getInstance();
  auto failed = [this] {
    CommonDialog::open(this, CommonDialog::SINGLE, "Twitter", "画面のキャプチャに失敗しました。", nullptr);
  };
  if (!renderer) {
    failed();
    return;
  }
  // The capture comes a frame later; the screen may have gone by then.
  renderer->captureNextFrame(CAPTURE_FILE, [self = engine::RefPtr<ResultScene>(this), failed](bool succeeded, const std::string& path) {
    // self keeps the object alive until the capture is done, which also keeps the plain pointer
    // inside failed valid. Being alive is not being on stage, so a screen already left opens no
    // dialog and shares nothing.
    if (self->isRunning()) {
      if (!succeeded) {
        failed();
      } else if (const music_info_t* music = MusicInfo::getInstance()->getInfo(PlayData::getInstance()->getMusicId())) {
        NativeBridge::tweet(makeShareText(SHARE_TEMPLATE, music->title, music->artist_name, music->tweet_option), path);
      }
    }
  });
}

ScoreIncrementer* ResultScene::getIncrementer(const std::string& name) const {
  // find and not [], which would add an empty entry for an unknown name and can't be used in a
  // const method.
  auto it = _incrementers.find(name);
  return it == _incrementers.end() ? nullptr : it->second;
}

engine::Node* ResultScene::getNode(const std::string& name) const {
  // Null stands both for an unknown name and for a node the layout didn't have.
  auto it = _nodes.find(name);
  return it == _nodes.end() ? nullptr : it->second;
}
