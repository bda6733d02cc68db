// FieldPlayTest.cpp: the fixture skin, the judge sounds, the package and the tapping of a field play.
#include "FieldPlayTest.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "base/MainThreadQueue.h"
#include "base/Scene.h"
#include "desktop/DesktopInput.h"
#include "input/TouchDispatcher.h"
#include "platform/AssetsManager.h"
#include "platform/Crypto.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "scenes/game/GamePlayEnvironment.h"
#include "scenes/game/Judge.h"
#include "scenes/game/PlayData.h"
#include "scenes/game/PlayFieldGeometry.h"
#include "support/DataSingletons.h"
#include "support/TestPaths.h"

namespace playcore_test {

namespace {

constexpr int kMusic = 11;
constexpr const char* kKey = "fieldPlayKey";
constexpr const char* kPackagePath = "music/fieldplay.zip";

// The game's own environment (settings, play field) with one music whose package is at hand.
class FixtureEnvironment : public GamePlayEnvironment {
 public:
  // Keeps the addresses of the fixture's package buffer and destination string, not copies. Bytes
  // assigned to the buffer later are therefore what lookups and downloads see, and both objects
  // must outlive this environment. A refused play fails the running test.
  FixtureEnvironment(const std::vector<uint8_t>* package, std::string* left)
      : GamePlayEnvironment(
            "", [left](const std::string& next) { *left = next; },
            [](const std::string& reason) { ADD_FAILURE() << "the play was refused: " << reason; }),
        _package(package) {}

  // The digest is computed from the buffer's current bytes at each lookup, so the catalogue entry
  // matches whichever package beginPlay put there last.
  bool findMusic(int id, music_t* out) override {
    if (id != kMusic) return false;
    *out = {kMusic, "fieldplay", Crypto::md5Hex(_package->data(), _package->size()), kKey};
    return true;
  }
  void download(const std::string& /*path*/, BodyCallback done) override {
    // The answer is posted, not given inside the call, so the caller gets control back before done
    // runs; the buffer's pointer is handed over only then.
    engine::MainThreadQueue::getInstance().post([this, done]() { done(_package); });
  }

 private:
  const std::vector<uint8_t>* _package;
};

}  // namespace

void FieldPlayTest::SetUp() {
  PlayCoreTest::SetUp();
  testing_support::releaseDataSingletons();
  // When the store cannot be opened, the assertion leaves SetUp here; GoogleTest then skips the
  // test body but still runs TearDown.
  ASSERT_TRUE(engine::KeyValueStore::getInstance()->open(_dir + "/store.db"));
  // The standard judge sound set, which the default settings choose.
  namespace fs = std::filesystem;
  fs::create_directories(_dir + "/se/parts/se/standard");
  for (const char* grade : {"perfect", "great", "good"}) {
    // copy_file throws when the target already exists, so _dir must not hold these sounds yet. All
    // three grades get the same recording.
    fs::copy_file("/usr/share/sounds/freedesktop/stereo/bell.oga",
                  _dir + "/se/parts/se/standard/" + grade + ".ogg");
  }
  auto* files = engine::FileUtils::getInstance();
  files->setSearchPaths({testing_support::dataPath("hud/skin/"), testing_support::dataPath("skin/"), _dir + "/se/"});
  _env = std::make_shared<FixtureEnvironment>(&_package, &_left);
  GameScene::setEnvironment(_env);
  PlayData::getInstance()->setMusicId(kMusic);
  PlayData::getInstance()->setDifficulty(DIFFICULTY_NORMAL);
}

void FieldPlayTest::TearDown() {
  // Loaders run on their own thread, so they are given time to finish before the environment and
  // the engine go.
  GameScene::waitForLoaders(5000);
  GameScene::setEnvironment(nullptr);
  PlayCoreTest::TearDown();  // resets the engine
  testing_support::releaseDataSingletons();
}

GameScene* FieldPlayTest::beginPlay(const std::string& chartText, double musicSeconds) {
  // The lookup inserts an empty entry for a new chart and length. Empty means not made yet, so a
  // failed oggenc run is tried again on the next call.
  std::vector<uint8_t>& package = _packages[{chartText, musicSeconds}];
  if (package.empty()) {
    const std::vector<uint8_t> ogg = makeOgg(musicSeconds);
    if (ogg.empty()) {
      ADD_FAILURE() << "oggenc is needed";
      return nullptr;
    }
    package = encipher(kKey, makeZip({{"seq.xml", bytesOf(chartText)}, {"bgm.ogg", ogg}}));
  }
  // Must precede the scene's creation: the environment reads this buffer through its pointer.
  _package = package;
  _game = GameScene::create();
  if (_game) _scene->addChild(_game);
  return _game;
}

bool FieldPlayTest::packageStored() const {
  return AssetsManager::getInstance()->isExistAssetFile(kPackagePath, Crypto::md5Hex(_package.data(), _package.size()));
}

bool FieldPlayTest::startPlay(const std::string& chartText, double musicSeconds) {
  if (!beginPlay(chartText, musicSeconds)) return false;
  // The loop also ends when loading fails; the state is then not READY and the caller gets false.
  for (int i = 0; i < 5000 && _game->getState() == GameScene::State::LOADING; ++i) {
    frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the loader runs on its own thread
  }
  return _game->getState() == GameScene::State::READY;
}

void FieldPlayTest::step() {
  frame();
  // A touch pressed in one step stays down through the next step's frame and is released before
  // new presses go out.
  if (!_held.empty()) {
    touch(engine::TouchPhase::Ended, _held);
    _held.clear();
  }
  pressDueNotes();
}

void FieldPlayTest::steps(int n) {
  for (int i = 0; i < n; ++i) step();
}

// A note is pressed in the first step that comes within 12 ms of it: the clock moves
// in 8 ms mixer blocks, two or three a frame, so every touch lands within 12 ms of its
// note, a perfect.
void FieldPlayTest::pressDueNotes() {
  auto* list = _hit && _game ? _game->getSequenceEventList() : nullptr;
  if (!list || !*list) return;
  const int64_t now = _game->getCurrentTime();
  constexpr int64_t kReach = 12;
  std::vector<engine::Touch> pressed;
  for (const sequence_t& event : **list) {
    if (event.type != SEQ_TYPE_NOTE || !_hit(event)) continue;
    if (std::find(_tapped.begin(), _tapped.end(), &event) != _tapped.end()) continue;
    const int64_t time = SequenceData::valueOf(event, SEQ_VALUE_TIME);
    // With frames at 1000 and 1024 ms, a note at 1012 is pressed in the first, 12 ms early, and
    // one at 1013 in the second, 11 ms late. Without a lower bound, a note the clock has stepped
    // past is still pressed.
    if (time > now + kReach) continue;
    // Notes are remembered by address, which keeps each to one press but relies on the event list
    // staying in place.
    _tapped.push_back(&event);
    const int lane = SequenceData::valueOf(event, SEQ_VALUE_KEY) % PlayFieldGeometry::LANE_COUNT;
    // Each note gets its own touch id, so notes due together go down as separate fingers in one
    // call.
    pressed.push_back(onLane(_nextTouchId++, lane));
  }
  if (pressed.empty()) return;
  touch(engine::TouchPhase::Began, pressed);
  _held.insert(_held.end(), pressed.begin(), pressed.end());
}

void FieldPlayTest::tapAt(float x, float y) {
  const engine::Touch at{_nextTouchId++, x, y};
  touch(engine::TouchPhase::Began, {at});
  _held.push_back(at);
}

void FieldPlayTest::pressBack(int sdlKey) {
  auto* dispatcher = engine::TouchDispatcher::getInstance();
  engine::DesktopInput input;
  input.connect(*dispatcher, nullptr);
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = sdlKey;
  input.handleEvent(event);
  // The same event is reused, so the release names the same key as the press.
  event.type = SDL_KEYUP;
  input.handleEvent(event);
  dispatcher->setTextInputHook(nullptr);  // the input goes with this call
}

}  // namespace playcore_test
