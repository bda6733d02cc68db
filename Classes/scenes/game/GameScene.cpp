// GameScene.cpp: loading, hand-off, the per-frame main loop, pause, end and leaving.
#include "scenes/game/GameScene.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "base/Camera.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "base/MonotonicClock.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "desktop/DesktopBackend.h"
#include "input/KeyboardListener.h"
#include "input/TouchDispatcher.h"
#include "layout/LayoutReader.h"
#include "platform/AssetsManager.h"
#include "platform/FileUtils.h"
#include "platform/NativeBridgeAndroid.h"
#include "platform/Utils.h"
#include "scenes/Common.h"
#include "scenes/game/AutoPlayer.h"
#include "scenes/game/Flagger.h"
#include "scenes/game/Judge.h"
#include "scenes/game/JudgeSeManager.h"
#include "scenes/game/PlayData.h"
#include "scenes/game/PlayFieldGeometry.h"
#include "scenes/game/PlayKeysounds.h"
#include "scenes/game/SequenceObject.h"
#include "sound/SoundClock.h"
#include "sound/SoundManager.h"

namespace {

constexpr const char* kTag = "GAME";

GameScene* gCurrent = nullptr;
std::atomic<int> gLoaders{0};  // loader threads still running
std::shared_ptr<PlayEnvironment>& installedEnvironment() {
  static std::shared_ptr<PlayEnvironment> environment;
  return environment;
}

}  // namespace

void GameScene::setEnvironment(std::shared_ptr<PlayEnvironment> environment) {
  installedEnvironment() = std::move(environment);
}

const std::shared_ptr<PlayEnvironment>& GameScene::getEnvironment() { return installedEnvironment(); }

GameScene::GameScene() = default;

GameScene::~GameScene() {
  if (gCurrent == this) gCurrent = nullptr;
  if (PlayFieldHost::getCurrent() == this) PlayFieldHost::setCurrent(nullptr);
}

engine::Scene* GameScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (!scene) return nullptr;
  if (GameScene* layer = create()) scene->addChild(layer);
  return scene;
}

GameScene* GameScene::create() {
  auto* scene = new GameScene();
  return engine::finishCreate(scene, scene->init());
}

GameScene* GameScene::getInstance() { return gCurrent; }

bool GameScene::init() {
  if (!engine::Layer::init()) return false;
  gCurrent = this;
  PlayFieldHost::setCurrent(this);
  playing = false;
  _state = State::LOADING;
  listenForBack();
  PlayData::getInstance()->setAutoPlay(false);  // until setAutoPlay says otherwise
  _environment = installedEnvironment();
  if (!_environment) {
    refuse("the game is not set up to play");
    return true;
  }
  loadingLayout = engine::LayoutReader::createNode(LOADING_LAYOUT);
  if (loadingLayout) {
    addChild(loadingLayout);
    Common::setupLoading(loadingLayout);
    if (engine::Node* bar = loadingLayout->getChildByName("bar")) bar->setVisible(false);
  }
  _settings = _environment->readSettings();
  _skinFiles = _environment->listSkinFiles();

  PlayEnvironment::music_t music;
  if (!_environment->findMusic(PlayData::getInstance()->getMusicId(), &music)) {
    refuse("the music is not in the catalogue");
    return true;
  }
  if (music.local) {
    startLoader("", music);  // its files are on the device already
    engine::Director::getInstance()->purgeCachedData();
    return true;
  }
  const std::string path = "music/" + music.hashData + ".zip";
  // The name comes from the server: it must stay inside the asset directory.
  if (music.hashData.empty() || !Utils::isSafeAssetPath(path)) {
    refuse("the catalogue entry of the music is invalid");
    return true;
  }
  _packagePath = path;
  if (AssetsManager::getInstance()->isExistAssetFile(path, music.md5)) {
    startLoader(path, music);
  } else {
    // The answer may come after the screen has gone.
    _environment->download(path, [this, self = engine::RefPtr<GameScene>(this), path, music](const std::vector<uint8_t>* body) {
      if (_state == State::LOADING) {
        if (!body || body->empty()) {
          refuse("the music package could not be downloaded");
        } else if (!AssetsManager::matchesDigest(*body, music.md5)) {
          // A cut or altered body must never be recorded as the current package.
          refuse("the music package arrived damaged");
        } else if (!AssetsManager::getInstance()->writeAssetFile(path, body, music.md5)) {
          refuse("the music package could not be stored");
        } else {
          startLoader(path, music);
        }
      }
    });
  }
  engine::Director::getInstance()->purgeCachedData();  // room for the play
  return true;
}

void GameScene::startLoader(const std::string& path, const PlayEnvironment::music_t& music) {
  const std::string fileName = Utils::getAssetFileName(path);
  ++gLoaders;
  // The loader thread only carries the reference to the screen: it is taken here and
  // moved into the hand-off, which the loader always posts and which runs (or is
  // dropped) on the main thread, so the count never changes on the loader thread.
  std::thread([this, self = engine::RefPtr<GameScene>(this), fileName, key = music.bfKey, local = music.local,
               difficulty = PlayData::getInstance()->getDifficulty(),
               work = engine::MainThreadQueue::beginOutsideWork()]() mutable {
    updateSkinDirectory();
    auto data = local ? MusicGameData::createFromLibrary(*local, difficulty) : MusicGameData::create(fileName, key);
    // Everything that needs the engine moves into the hand-off: once the count drops,
    // shutdown may take the queue and the sound engine, so this thread keeps none of it.
    engine::Scheduler::performFunctionInMainThread(
        [self = std::move(self), data = std::move(data), work = std::move(work)]() {
          if (self->_state == State::LOADING) {
            self->musicGameData = data;
            self->dispatchThreadCallbacks();
          }
        });
    --gLoaders;
  }).detach();
}

bool GameScene::waitForLoaders(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (gLoaders.load() > 0) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void GameScene::updateSkinDirectory() {
  auto* files = engine::FileUtils::getInstance();
  for (const auto& file : _skinFiles) {
    const std::vector<uint8_t> bytes = files->getDataFromFile(file.source);
    if (!bytes.empty()) Utils::writeAssetFile(SKIN_DIRECTORY + file.target, &bytes);
  }
}

void GameScene::refuse(const std::string& reason) {
  _state = State::FAILED;
  _failure = reason;
  playing = false;
  musicGameData.reset();
  _keysounds.reset();
  // Nothing half-built stays behind.
  for (engine::Node* node : {loadingLayout, gameLayout, static_cast<engine::Node*>(camera)}) {
    if (node) node->removeFromParent();
  }
  loadingLayout = nullptr;
  gameLayout = nullptr;
  camera = nullptr;
  _playField.reset();
  _playWide.restore();
  engine::log(kTag, "the play cannot start: %s", reason.c_str());
  if (_environment) _environment->refusePlay(reason);
}

void GameScene::dispatchThreadCallbacks() {
  const int difficulty = PlayData::getInstance()->getDifficulty();
  if (!acceptPackage(difficulty)) return;
  removeLoading();
  applyPlayWideState();
  stopMenuSound();
  buildCamera();
  auto chart = musicGameData->getSequenceData();
  if (!buildField(chart, difficulty)) return;
  prepareKeysounds();
  buildJudge();
  startReadyTelop(chart, difficulty);
}

bool GameScene::acceptPackage(int difficulty) {
  const std::string refusal = musicGameData ? musicGameData->getPlayRefusal(difficulty) : "the music package is not loaded";
  if (refusal.empty()) return true;
  // A stored package that does not open would be refused on every attempt while its
  // record matches; without the record the next attempt downloads it again.
  if ((!musicGameData || !musicGameData->getError().empty()) && !_packagePath.empty()) {
    AssetsManager::getInstance()->forgetAssetFile(_packagePath);
  }
  refuse(refusal);
  return false;
}

void GameScene::removeLoading() {
  if (loadingLayout) {
    loadingLayout->removeFromParent();
    loadingLayout = nullptr;
  }
}

void GameScene::applyPlayWideState() {
  std::string writable = Utils::getWritableDirectory();
  _playWide.apply(writable + SKIN_DIRECTORY, _settings);
  writable.pop_back();
  // The line's text, misspelling and all, is the fixed one that readers of the log look for.
  NativeBridgeAndroid::log("wirtable Dir:%s", (writable + "/runtime/skins").c_str());
}

void GameScene::stopMenuSound() {
  SoundManager::getInstance()->stopBgm();
  Common::playIndex(0);  // the select screen starts its preview again later
  musicGameData->applyBgmVolume(MusicGameData::bgmVolumeFor(_settings.autoVolume, _settings.gameBgmVolume));
}

void GameScene::buildCamera() {
  auto* director = engine::Director::getInstance();
  camera = engine::Camera::createFacingScreen(director->getWinSize(), director->getZEye(), engine::CameraFlag::USER2);
  camera->setDepth(20);
  addChild(camera);
}

// The layout, the play field's parts, the clear gauge and the judge sounds.
bool GameScene::buildField(const std::shared_ptr<SequenceData>& chart, int difficulty) {
  noteNum = chart->getNoteNum(difficulty);
  gameLayout = engine::LayoutReader::createNode(GAME_LAYOUT);
  if (gameLayout) addChild(gameLayout);

  _playField = _environment->createPlayField();
  if (!_playField || !_playField->build(this, this, chart, difficulty)) {
    refuse("the play field cannot be built");
    return false;
  }
  conditionRate.init(noteNum);
  judgeSeManager = JudgeSeManager::create(_settings.judgeSe);
  if (judgeSeManager) addChild(judgeSeManager);
  if (gameLayout) {
    developNode = gameLayout->getChildByName("developNode");
    if (developNode) developNode->setVisible(false);
  }
  return true;
}

void GameScene::prepareKeysounds() {
  if (!musicGameData->keysounds) return;
  _keysounds = std::make_unique<PlayKeysounds>(musicGameData->keysounds, musicGameData->backgroundCues);
}

void GameScene::buildJudge() {
  Judge::context_t context;
  context.noteNum = noteNum;
  context.roadDegree = _settings.roadDegree;
  context.currentTime = [this]() { return getCurrentTime(); };
  // Without it (input timing "frame") a touch takes the clock when its frame delivers it:
  // the old way, kept to compare with.
  if (_settings.exactInputTiming) context.playTimeAt = [this](int64_t stampNs) { return playTimeAt(stampNs); };
  context.isPlaying = [this]() { return playing; };
  context.conditionRate = &conditionRate;
  // A chart that brings its own sounds for its notes is heard as its maker meant it: the
  // game's judge sounds on top would double every hit (BMS players turn them off too).
  const bool ownSounds = _keysounds && _keysounds->hasSounds();
  context.judgeSe = ownSounds ? nullptr : judgeSeManager;
  if (ownSounds) {
    context.onJudged = [this](const sequence_t& event, JUDGE grade) {
      if (_keysounds) _keysounds->onJudged(event, grade);
    };
  }
  judge = Judge::create(context);
  addChild(judge);
  _playWide.placeLaneKeys();  // where this judge sees the lanes
  judgeTiming = static_cast<float>(_settings.judgeTiming + _settings.judgeOffset + _settings.musicOffset);
}

void GameScene::startReadyTelop(const std::shared_ptr<SequenceData>& chart, int difficulty) {
  setCameraMask(PLAY_CAMERA_MASK, true);
  if (_autoPlay) _autoPlayer = std::make_unique<AutoPlayer>(chart, difficulty, _autoPlayOffset);
  if (_keysounds) {
    // The cues sit on the music's frames: handed over now, they sound from its first block.
    const auto* notes = chart->getEventList(difficulty);
    _keysounds->start(musicGameData->bgmSource, notes && *notes ? **notes : SequenceData::EventList(), _autoPlay,
                      MusicGameData::bgmVolumeFor(_settings.autoVolume, _settings.gameBgmVolume));
  }
  bgmTime = 0;
  scheduleUpdate();
  ended = false;
  _state = State::READY;
  _playField->startGame([this]() { resumeGame(); });
}

// Escape and the back key act as the pause button, and as "continue" in the menu.
void GameScene::listenForBack() {
  engine::KeyboardListener* keys = engine::KeyboardListener::create();
  keys->onKeyPressed = [this](engine::KeyCode key) {
    if (key != engine::KeyCode::Back) return;
    if (_state != State::READY && _state != State::PLAYING && _state != State::PAUSED) return;
    if (Flagger* flagger = getFlagger()) flagger->back();
  };
  engine::TouchDispatcher::getInstance()->addListener(keys, this);
}

int64_t GameScene::getCurrentTime() {
  const double musicMs = musicTimeAt(sound::SoundClock::nowNs());
  bgmTime = static_cast<int64_t>(musicMs);
  return toPlayTime(musicMs);
}

int64_t GameScene::playTimeAt(int64_t monotonicNs) { return toPlayTime(musicTimeAt(monotonicNs)); }

double GameScene::musicTimeAt(int64_t monotonicNs) const {
  const auto* data = musicGameData.get();
  return data && data->bgmSource ? data->bgmSource->getPlayedTimeAt(monotonicNs) : 0.0;
}

// In double: for whole ms (the block clock of headless runs) the same truncation as a float
// sum for any play shorter than 4 hours, so their results stay as they were.
int64_t GameScene::toPlayTime(double musicTimeMs) const {
  return static_cast<int64_t>(musicTimeMs - static_cast<double>(judgeTiming));
}

std::shared_ptr<SequenceData::EventList>* GameScene::getSequenceEventList() {
  if (!musicGameData || !musicGameData->sequenceData) return nullptr;
  return musicGameData->sequenceData->getEventList(PlayData::getInstance()->getDifficulty());
}

ComboEvent* GameScene::getComboEvent() { return _playField ? _playField->getComboEvent() : nullptr; }

Flagger* GameScene::getFlagger() { return _playField ? _playField->getFlagger() : nullptr; }

float GameScene::getJudgeLinePos() { return SequenceObject::JUDGE_LINE_POS; }

engine::Vec2 GameScene::getObjectPosition(const std::string& name) {
  const engine::Node* child = gameLayout ? gameLayout->getChildByName(name) : nullptr;
  return child ? child->getPosition() : engine::Vec2();
}

void GameScene::update(float /*dt*/) {
  if (!musicGameData) return;
  const int64_t now = getCurrentTime();
  const int difficulty = PlayData::getInstance()->getDifficulty();
  auto& chart = musicGameData->sequenceData;
  const float beat = chart->calcBeatRate(now);
  const float bar = chart->calcBarRate(now);
  const float rate = conditionRate.getRate();
  _playField->updateObjects(now);
  if (_autoPlayer && playing) _autoPlayer->step(now, engine::TouchDispatcher::getInstance());
  judge->judge(now, _playField.get(), chart->getEventList(difficulty));
  _playField->updateDisplay(rate, conditionRate.isClear(), bar, beat);
  decideEnd();
  _playField->display();
}

void GameScene::decideEnd() {
  const auto& source = musicGameData->bgmSource;
  if (ended || !_started || source->getPosition() < source->getBuffer()->getSampleLength()) return;
  ended = true;
  playing = false;
  _state = State::ENDED;
  const RESULT_TYPE result = PlayData::decideResult(noteNum, judge->isPerfectFullCombo(), judge->isFullCombo(),
                                                    conditionRate.isClear());
  judge->aggregate(result);
  _playField->endGame(result, [this]() { end(); });
}

// A pause during the ready telop holds the play too: the music has not started
// (or stays stopped) until the menu's continue runs the telop again.
void GameScene::pauseGame() {
  if (_state != State::PLAYING && _state != State::READY) return;
  playing = false;
  _state = State::PAUSED;
  musicGameData->bgmSource->stop();
  judge->onPause();
}

void GameScene::resumeGame() {
  if (_state != State::READY && _state != State::PAUSED) return;
  playing = true;
  _state = State::PLAYING;
  if (_started) {
    musicGameData->bgmSource->resume();
  } else {
    musicGameData->bgmSource->play(false);
    _started = true;
  }
}

void GameScene::end() {
  playing = false;
  nextScene("result");
}

void GameScene::retry() {
  PlayData::getInstance()->setRetry(true);
  nextScene("select");
}

void GameScene::exit() {
  PlayData::getInstance()->setRetry(false);
  nextScene("select");
}

void GameScene::nextScene(const std::string& name) {
  if (_state == State::LEAVING) return;
  _state = State::LEAVING;
  playing = false;
  musicGameData.reset();
  _keysounds.reset();  // its voices stop with the music
  engine::Director::getInstance()->purgeCachedData();
  scheduleOnce(
      [this, name](float) {
        _playWide.restore();  // before the next screen is made
        if (_environment) _environment->leavePlay(name);
      },
      NEXT_SCENE_DELAY, NEXT_SCENE_KEY);
}

void GameScene::setAutoPlay(int offsetMs) {
  _autoPlay = true;
  PlayData::getInstance()->setAutoPlay(true);
  _autoPlayOffset = offsetMs;
}

void GameScene::onExit() {
  unscheduleUpdate();
  // Off the stage the play is over, even mid-load: a download or loader that answers later builds nothing.
  if (_state == State::LOADING) _state = State::LEAVING;
  _playWide.restore();
  engine::Layer::onExit();
}
