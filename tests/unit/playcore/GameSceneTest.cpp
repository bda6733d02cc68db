// GameSceneTest.cpp: whole plays on the virtual sound clock: download and cache
// record, loader hand-off, the play clock, pause, the end, and refused packages
// (neither a cut download nor a package that does not open stays recorded as current).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "PlayCoreSupport.h"
#include "base/Director.h"
#include "base/MainThreadQueue.h"
#include "base/Scene.h"
#include "platform/AssetsManager.h"
#include "platform/Crypto.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "platform/Utils.h"
#include "scenes/game/BarePlayField.h"
#include "scenes/game/GameScene.h"
#include "scenes/game/Judge.h"
#include "scenes/game/PlayData.h"
#include "scenes/game/SequenceObject.h"
#include "sound/Sound.h"
#include "sound/SoundClock.h"
#include "sound/SoundDeviceVirtual.h"
#include "support/SimulatedSoundCard.h"

using playcore_test::bytesOf;
using playcore_test::ChartText;

namespace {

constexpr int kMusic = 7;
constexpr const char* kKey = "packageKey";
constexpr const char* kPath = "music/abc.zip";

// The field records the telops; the ready telop can be held to look at the clock before the start.
class RecordingField : public BarePlayField {
 public:
  bool build(engine::Node* scene, PlayFieldSource* source, const std::shared_ptr<SequenceData>& chart,
             int difficulty) override {
    return !failBuild && BarePlayField::build(scene, source, chart, difficulty);
  }
  void startGame(std::function<void()> started) override {
    if (holdStart) {
      heldStart = std::move(started);
    } else {
      started();
    }
  }
  void endGame(int32_t result, std::function<void()> finished) override {
    ++endCount;
    lastResult = result;
    finished();
  }
  bool failBuild = false;
  bool holdStart = false;
  std::function<void()> heldStart;
  int endCount = 0;
  int32_t lastResult = -1;
};

class FakeEnvironment : public PlayEnvironment {
 public:
  bool findMusic(int id, music_t* out) override {
    if (id != kMusic) return false;
    *out = {kMusic, hashData, md5, kKey};
    return true;
  }
  settings_t readSettings() override { return settings; }
  void download(const std::string& path, BodyCallback done) override {
    ++downloads;
    downloadedPath = path;
    // Answers arrive later, on the main thread, as the HTTP client's do.
    engine::MainThreadQueue::getInstance().post([this, done]() { done(serveNothing ? nullptr : &body); });
  }
  std::unique_ptr<PlayField> createPlayField() override {
    auto made = std::make_unique<RecordingField>();
    made->holdStart = holdStart;
    made->failBuild = failField;
    field = made.get();
    return made;
  }
  void leavePlay(const std::string& next) override { left = next; }
  void refusePlay(const std::string& reason) override { refused = reason; }

  settings_t settings;
  std::string hashData = "abc";
  std::string md5 = "digest-1";
  std::vector<uint8_t> body;
  bool serveNothing = false;
  bool holdStart = false;
  bool failField = false;
  int downloads = 0;
  std::string downloadedPath;
  RecordingField* field = nullptr;
  std::string left;
  std::string refused;
};

class GameSceneTest : public playcore_test::PlayCoreTest {
 protected:
  void SetUp() override {
    PlayCoreTest::SetUp();
    _env = std::make_shared<FakeEnvironment>();
    GameScene::setEnvironment(_env);
    PlayData::getInstance()->setMusicId(kMusic);
    PlayData::getInstance()->setDifficulty(DIFFICULTY_NORMAL);
  }
  void TearDown() override {
    GameScene::setEnvironment(nullptr);
    sound::SoundClock::useSystemClock();
    PlayCoreTest::TearDown();
  }
  static const std::vector<uint8_t>& ogg() {
    static const std::vector<uint8_t> bytes = playcore_test::makeOgg(1.5);
    return bytes;
  }
  // Taps at 0 and 500 ms of music, a long note from 200 to 700.
  static std::string chart() {
    return ChartText().bar(0).note(1, 0, 3).note(1, 200, 5).noteOff(1, 700, 5, 200).note(1, 500, 1).str();
  }
  std::vector<uint8_t> package(const std::string& chartText = chart(), const std::string& key = kKey) {
    return playcore_test::encipher(key, playcore_test::makeZip({{"seq.xml", bytesOf(chartText)}, {"bgm.ogg", ogg()}}));
  }
  GameScene* start(bool autoplay = true, int offset = 0) {
    _game = GameScene::create();
    EXPECT_NE(_game, nullptr);
    if (autoplay) _game->setAutoPlay(offset);
    _scene->addChild(_game);
    return _game;
  }
  // Frames until the loader has handed over (the loader runs on its own thread).
  void waitLoaded() {
    for (int i = 0; i < 5000 && _game->getState() == GameScene::State::LOADING; ++i) {
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(_game->getState(), GameScene::State::LOADING);
  }
  void playToTheEnd() {
    for (int i = 0; i < 600 && _env->left.empty(); ++i) frame();
  }
  static void mixMs(int ms) { sound::Sound::getInstance()->getVirtualDevice()->renderBlocks(ms / 8); }
  // Mixes until the play clock has reached playMs; the clock then.
  int64_t mixTo(int64_t playMs) {
    while (_game->getCurrentTime() < playMs) mixMs(8);
    return _game->getCurrentTime();
  }

  std::shared_ptr<FakeEnvironment> _env;
  GameScene* _game = nullptr;
};

TEST_F(GameSceneTest, AutoplayPlaysADownloadedPackageToAPerfectResult) {
  ASSERT_FALSE(ogg().empty()) << "oggenc is needed";
  _env->body = package();
  start();
  EXPECT_EQ(_game->getState(), GameScene::State::LOADING);
  waitLoaded();
  EXPECT_EQ(_env->downloads, 1);
  EXPECT_EQ(_env->downloadedPath, kPath);
  EXPECT_TRUE(AssetsManager::getInstance()->isExistAssetFile(kPath, "digest-1"));  // stored with its record
  EXPECT_EQ(_game->getState(), GameScene::State::PLAYING);
  playToTheEnd();
  EXPECT_EQ(_env->left, "result");
  EXPECT_EQ(_env->field->endCount, 1);
  EXPECT_EQ(_game->getState(), GameScene::State::LEAVING);
  EXPECT_FALSE(_game->getMusicGameData());  // dropped on the way out
  const PlayData* play = PlayData::getInstance();
  EXPECT_EQ(play->getResult(), RESULT_PFC);
  EXPECT_EQ(play->getNotes(), 4);  // a long note counts twice
  EXPECT_EQ(play->getPerfectCount(), 4);
  EXPECT_EQ(play->getTotalScore(), 2000000);
}

TEST_F(GameSceneTest, AStoredPackageWithItsRecordIsNotDownloadedAgain) {
  ASSERT_FALSE(ogg().empty()) << "oggenc is needed";
  const auto body = package();
  ASSERT_TRUE(AssetsManager::getInstance()->writeAssetFile(kPath, &body, "digest-1"));
  start(false);
  waitLoaded();
  EXPECT_EQ(_env->downloads, 0);
  playToTheEnd();
  const PlayData* play = PlayData::getInstance();
  EXPECT_EQ(play->getResult(), RESULT_FAILED);  // nobody touched
  EXPECT_EQ(play->getMissCount(), play->getNotes());
}

TEST_F(GameSceneTest, TheClockIsTheMusicTimeLessTheTimingOffsetAndStopsWhilePaused) {
  ASSERT_FALSE(ogg().empty()) << "oggenc is needed";
  _env->body = package();
  _env->settings.judgeTiming = 20;
  _env->holdStart = true;
  start(false);
  waitLoaded();
  ASSERT_EQ(_game->getState(), GameScene::State::READY);
  mixMs(400);
  EXPECT_EQ(_game->getCurrentTime(), -20);  // the music waits for the ready telop
  EXPECT_FALSE(_game->isPlaying());
  _env->field->heldStart();
  EXPECT_TRUE(_game->isPlaying());
  mixMs(8);  // the start reaches the mixer at the next block
  const int64_t begun = _game->getCurrentTime();
  mixMs(1000);
  EXPECT_EQ(_game->getCurrentTime(), begun + 1000);
  _game->pauseGame();
  EXPECT_FALSE(_game->isPlaying());
  mixMs(16);
  const int64_t paused = _game->getCurrentTime();
  mixMs(400);
  EXPECT_EQ(_game->getCurrentTime(), paused);
  _game->resumeGame();
  mixMs(200);  // the resume reaches the mixer at the next block, which already plays
  EXPECT_EQ(_game->getCurrentTime(), paused + 200);
  EXPECT_EQ(_game->getMusicGameData()->bgmSource->getCurrentTime() - _game->getCurrentTime(), 20);
}

// With a sound card, the play time of a moment is the music heard then (8 ms behind the
// mixer here, and moving between blocks) less the offset; the current time is that at now.
TEST_F(GameSceneTest, OnATimedDeviceThePlayTimeOfAMomentIsTheMusicHeardThenLessTheOffset) {
  ASSERT_FALSE(ogg().empty()) << "oggenc is needed";
  _env->body = package();
  _env->settings.judgeTiming = 20;
  _env->holdStart = true;
  start(false);
  waitLoaded();
  _env->field->heldStart();
  // A card without jitter or rate error: what it says is heard is exact.
  testing_support::SimulatedSoundCard card(sound::Sound::getInstance()->getVirtualDevice(),
                                           {.rateError = 0, .jitterNs = 0});
  for (int block = 0; block < 100; ++block) card.step();  // the first one starts the music
  const int64_t lastCallbackNs = card.nextCallbackNs() - 8'000'000;
  for (const int64_t ns : {lastCallbackNs - 30'500'000, lastCallbackNs + 500'000, lastCallbackNs + 3'500'000}) {
    const double heardMs = card.heardFrameAt(ns) / 48.0;
    ASSERT_GT(heardMs, 700.0);
    EXPECT_EQ(_game->playTimeAt(ns), static_cast<int64_t>(heardMs - 20.0)) << ns;
  }
  EXPECT_LT(_game->playTimeAt(lastCallbackNs), _game->getMusicGameData()->bgmSource->getCurrentTime() - 20 - 8);
  struct SystemClockAfter {
    ~SystemClockAfter() { sound::SoundClock::useSystemClock(); }
  } restore;
  sound::SoundClock::setManualNs(lastCallbackNs + 1'500'000);
  EXPECT_EQ(_game->getCurrentTime(), _game->playTimeAt(lastCallbackNs + 1'500'000));
}

// Every offset makes the play time run behind the music, so a tap late on the music
// counts as that much less late. The chart's note at 0 is at 1000 ms of music.
TEST_F(GameSceneTest, EveryOffsetMovesTheTimeATapIsJudgedAt) {
  ASSERT_FALSE(ogg().empty()) << "oggenc is needed";
  const struct {
    int timing, judge, music;  // the timing option, the judge offset, the music's own offset
    int late;                  // ms of music after the note, a whole number of mixer blocks
    JUDGE expected;
  } cases[] = {
      {0, 0, 0, 56, JUDGE_GREAT},      // 56 ms late
      {0, 30, 0, 56, JUDGE_PERFECT},   // 26 ms late
      {0, 0, 30, 56, JUDGE_PERFECT},   // the music's own offset does the same
      {0, -40, 0, 56, JUDGE_GOOD},     // 96 ms late
      {20, 20, 20, 56, JUDGE_PERFECT}, // the three add up: 4 ms early
      {0, 30, 0, -24, JUDGE_GREAT},    // an early tap comes earlier still: 54 ms
      {0, 0, -60, 88, JUDGE_MISS},     // 148 ms late
  };
  const std::vector<uint8_t> body = package(ChartText().bar(0).note(1, 0, 3).str());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.timing) + "/" + std::to_string(c.judge) + "/" + std::to_string(c.music) +
                 " late " + std::to_string(c.late));
    if (_game) _game->removeFromParent();
    _env->body = body;
    _env->settings.judgeTiming = c.timing;
    _env->settings.judgeOffset = c.judge;
    _env->settings.musicOffset = c.music;
    _env->holdStart = true;
    start(false);
    waitLoaded();
    _env->field->heldStart();
    const auto& source = _game->getMusicGameData()->bgmSource;
    while (source->getCurrentTime() < MusicGameData::LEAD_IN_MS + c.late) mixMs(8);
    ASSERT_EQ(source->getCurrentTime(), MusicGameData::LEAD_IN_MS + c.late);
    touch(engine::TouchPhase::Began, {onLane(1, 3)});
    frame();
    const auto& events = **_game->getSequenceEventList();
    EXPECT_EQ(events.front().judge, c.expected);
    ASSERT_EQ(_game->getJudge()->getHits().size(), 1u);
    EXPECT_EQ(_game->getJudge()->getHits()[0].errorMs, c.late - c.timing - c.judge - c.music);
  }
}

TEST_F(GameSceneTest, AFullComboBelowTheClearMarkIsAFullComboDecidedOnce) {
  ASSERT_FALSE(ogg().empty()) << "oggenc is needed";
  _env->body = package(ChartText().bar(0).note(1, 0, 3).note(1, 300, 4).note(1, 600, 2).str());
  start(true, 100);  // every tap 100 ms late: good
  waitLoaded();
  playToTheEnd();
  EXPECT_EQ(_env->field->endCount, 1);
  EXPECT_EQ(_env->field->lastResult, RESULT_FULLCOMBO);
  EXPECT_EQ(PlayData::getInstance()->getGoodCount(), 3);
  EXPECT_LT(_game->getConditionRate()->getPoint(), ConditionRate::CLEAR_POINT);
  for (int i = 0; i < 30; ++i) frame();  // the source stays at its end: nothing more is decided
  EXPECT_EQ(_env->field->endCount, 1);
}

TEST_F(GameSceneTest, RetryAndExitLeaveForTheSelectScreenATenthOfASecondLater) {
  ASSERT_FALSE(ogg().empty()) << "oggenc is needed";
  for (bool retry : {true, false}) {
    SCOPED_TRACE(retry);
    TearDown();
    SetUp();
    _env->body = package();
    start(false);
    waitLoaded();
    PlayData::getInstance()->setRetry(!retry);
    retry ? _game->retry() : _game->exit();
    EXPECT_EQ(PlayData::getInstance()->isRetry(), retry);
    EXPECT_FALSE(_game->getMusicGameData());
    for (int i = 0; i < 5; ++i) frame();  // 83 ms
    EXPECT_EQ(_env->left, "");
    for (int i = 0; i < 2; ++i) frame();
    EXPECT_EQ(_env->left, "select");
    EXPECT_EQ(_env->field->endCount, 0);  // leaving is not an end of the music
  }
}

TEST_F(GameSceneTest, PackagesThatCannotBeUsedAreRefusedWithAReason) {
  ASSERT_FALSE(ogg().empty()) << "oggenc is needed";
  const struct {
    const char* what;
    int music;
    bool serveNothing;
    std::vector<uint8_t> body;
    int difficulty;
    const char* reason;
    const char* hashData = "abc";
    bool kept = false;  // the package stays stored and recorded
  } cases[] = {
      {"not in the catalogue", 99, false, {}, 1, "the music is not in the catalogue"},
      {"package name leaving the asset directory", kMusic, false, package(), 1,
       "the catalogue entry of the music is invalid", "../../escape"},
      {"download failed", kMusic, true, {}, 1, "the music package could not be downloaded"},
      {"damaged", kMusic, false, bytesOf("this is not a package at all"), 1,
       "the music package is damaged or its key is wrong"},
      {"wrong key", kMusic, false, package(chart(), "otherKey"), 1, "the music package is damaged or its key is wrong"},
      {"no notes for hard", kMusic, false, package(), 2, MusicGameData::NO_CHART_FOR_DIFFICULTY, "abc", true},
      {"no hard track", kMusic, false, package(ChartText().bar(0).note(1, 0, 3).dropTrack(2).str()), 2,
       MusicGameData::NO_CHART_FOR_DIFFICULTY, "abc", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    PlayData::getInstance()->setMusicId(c.music);
    PlayData::getInstance()->setDifficulty(static_cast<DIFFICULTY>(c.difficulty));
    _env->serveNothing = c.serveNothing;
    _env->hashData = c.hashData;
    _env->body = c.body;
    start();
    waitLoaded();
    EXPECT_EQ(_game->getState(), GameScene::State::FAILED);
    EXPECT_EQ(_game->getFailure(), c.reason);
    EXPECT_EQ(_env->refused, c.reason);
    EXPECT_FALSE(_game->getMusicGameData());
    EXPECT_EQ(_game->getJudge(), nullptr);  // no play field was built
    EXPECT_EQ(AssetsManager::getInstance()->isExistAssetFile(kPath, "digest-1"), c.kept);
    EXPECT_EQ(Utils::isAssetFileExist(kPath), c.kept);
  }
}

// The refusal comes after the hand-off has set the skin search path, the statics and the policy.
TEST_F(GameSceneTest, APlayFieldThatCannotBeBuiltIsRefusedAndPutsBackWhatTheHandOffSet) {
  ASSERT_FALSE(ogg().empty()) << "oggenc is needed";
  _env->body = package();
  _env->failField = true;
  _env->settings.fullscreen = 1;
  _env->settings.judgeLinePos = 60;
  _env->settings.speed = 7;
  const auto* files = engine::FileUtils::getInstance();
  const auto* director = engine::Director::getInstance();
  const std::vector<std::string> paths = files->getSearchPaths();
  const engine::ResolutionPolicy policy = director->getResolutionPolicy();
  const float judgeLine = SequenceObject::JUDGE_LINE_POS;
  const int speed = SequenceObject::_objectSpeed;
  start();
  waitLoaded();
  EXPECT_EQ(_game->getFailure(), "the play field cannot be built");
  EXPECT_EQ(files->getSearchPaths(), paths);
  EXPECT_EQ(director->getResolutionPolicy(), policy);
  EXPECT_EQ(SequenceObject::JUDGE_LINE_POS, judgeLine);
  EXPECT_EQ(SequenceObject::_objectSpeed, speed);
}

std::string md5Of(const std::vector<uint8_t>& bytes) { return Crypto::md5Hex(bytes.data(), bytes.size()); }

TEST_F(GameSceneTest, ADownloadIsStoredOnlyWhenItsBytesHaveTheCatalogueMd5) {
  ASSERT_FALSE(ogg().empty()) << "oggenc is needed";
  const auto whole = package();
  _env->md5 = md5Of(whole);
  _env->body.assign(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));  // cut short
  start();
  waitLoaded();
  EXPECT_EQ(_game->getFailure(), "the music package arrived damaged");
  EXPECT_FALSE(Utils::isAssetFileExist(kPath));
  EXPECT_NE(engine::KeyValueStore::getInstance()->getStringForKey(kPath), _env->md5);

  _game->removeFromParent();
  _env->body = whole;
  std::transform(_env->md5.begin(), _env->md5.end(), _env->md5.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });  // either case
  start();
  waitLoaded();
  EXPECT_EQ(_game->getState(), GameScene::State::PLAYING);
  EXPECT_TRUE(AssetsManager::getInstance()->isExistAssetFile(kPath, _env->md5));
}

TEST_F(GameSceneTest, AStoredPackageDamagedOnDiskIsForgottenAndDownloadedAgain) {
  ASSERT_FALSE(ogg().empty()) << "oggenc is needed";
  auto damaged = package();
  for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 16; ++i) damaged[i] ^= 0xFF;
  ASSERT_TRUE(AssetsManager::getInstance()->writeAssetFile(kPath, &damaged, "digest-1"));
  start();
  waitLoaded();
  EXPECT_EQ(_env->downloads, 0);  // the record matched
  EXPECT_EQ(_game->getState(), GameScene::State::FAILED);
  EXPECT_FALSE(Utils::isAssetFileExist(kPath));
  EXPECT_EQ(engine::KeyValueStore::getInstance()->getStringForKey(kPath, "none"), "none");

  _game->removeFromParent();
  _env->body = package();
  start();
  waitLoaded();
  EXPECT_EQ(_env->downloads, 1);
  EXPECT_EQ(_game->getState(), GameScene::State::PLAYING);
  playToTheEnd();
  EXPECT_EQ(_env->left, "result");
}

// Each touch is taken at a known play time and delivered later, as a frame would deliver it.
//   lane 3:  head 1500 ============ end 1900
//            press taken 1500, delivered >= 1560 | release taken 1900, delivered >= 2000
TEST_F(GameSceneTest, TouchesAreJudgedAtTheirStampsAndWithFrameTimingAtTheirDelivery) {
  ASSERT_FALSE(ogg().empty()) << "oggenc is needed";
  constexpr int64_t kNowNs = 5'000'000'000;  // the monotonic clock, held still
  const struct {
    bool exact;
    JUDGE head, end;
  } cases[] = {{true, JUDGE_PERFECT, JUDGE_PERFECT}, {false, JUDGE_GREAT, JUDGE_GREAT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exact);
    TearDown();
    SetUp();
    sound::SoundClock::setManualNs(kNowNs);
    _env->settings.exactInputTiming = c.exact;
    _env->body = package(ChartText().bar(0).note(1, 500, 3).noteOff(1, 900, 3, 500).str());
    start(false);
    waitLoaded();
    ASSERT_EQ(_game->getState(), GameScene::State::PLAYING);
    // A touch taken at play time `taken` and delivered now.
    auto deliver = [&](engine::TouchPhase phase, int64_t taken, int64_t now) {
      engine::Touch t = onLane(1, 3);
      t.stampNs = kNowNs - (now - taken) * 1'000'000;
      touch(phase, {t});
    };
    const int64_t pressed = mixTo(1560);
    deliver(engine::TouchPhase::Began, 1500, pressed);
    ASSERT_EQ(_game->getJudge()->getActiveTouches().size(), 1u);
    EXPECT_EQ(_game->getJudge()->getActiveTouches().back().time, c.exact ? 1500 : pressed);
    frame();
    const sequence_t& head = (**_game->getSequenceEventList())[0];
    EXPECT_EQ(head.judge, c.head);
    deliver(engine::TouchPhase::Ended, 1900, mixTo(2000));
    frame();
    EXPECT_EQ(head.pair->judge, c.end);
  }
}

}  // namespace
