// InputToJudgeBench.cpp: how far the judge's time of a lane key lies from the moment the
// key was pressed. The real frame loop runs in real time (a window on SDL's dummy video
// driver, the silent real-time sound device, the whole play field) through a chart of
// 500 taps, while a thread pushes lane-key presses with SDL_PushEvent at offsets
// uniform in +-30 ms from the notes. The press's offset is measured on the monotonic
// clock as it is pushed; the judged offset is the play time the judge took the press at
// (touch_info_t.time) less the note's time. Figures: |judged - pushed| in ms, by frame
// rate and input timing; "stamp" is the part the input path adds (push to stamp).
// "drawn" 0 leaves the frames undrawn: this machine rasterises on the CPU, on the main
// thread, where a frame of the play field takes longer than the sampling slice; with a
// graphics card that work is not the main thread's.
//
//   time  ---|-------- note ------|------ note ------|---->   one tap every 45 ms,
//   lane      0         3          6         2               lanes 3 apart: no tap can
//                                                            reach another lane's note
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BuildSettings.h"
#include "base/Director.h"
#include "base/MainThreadQueue.h"
#include "base/MonotonicClock.h"
#include "base/Scene.h"
#include "data/PartsInfo.h"
#include "data/PlayerSettings.h"
#include "desktop/DesktopBackend.h"
#include "desktop/EngineContext.h"
#include "desktop/LaneKeys.h"
#include "input/TouchAllAtOnceListener.h"
#include "input/TouchDispatcher.h"
#include "platform/Application.h"
#include "platform/KeyValueStore.h"
#include "scenes/game/GamePlayEnvironment.h"
#include "scenes/game/GameScene.h"
#include "scenes/game/Judge.h"
#include "scenes/game/MusicGameData.h"
#include "scenes/game/PlayData.h"
#include "sound/Sound.h"
#include "sound/SoundCommandManager.h"
#include "sound/SoundManager.h"
#include "sound/SoundNodePool.h"
#include "support/MusicPackage.h"
#include "support/Process.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"

namespace {

constexpr int kTaps = 500;
constexpr int kFirstTapMs = 2000;  // chart time; the play adds the lead-in
constexpr int kTapStepMs = 45;
constexpr int kLaneStride = 3;  // lanes of consecutive taps lie 3 apart
constexpr int kHoldMs = 80;     // longer than two frames at 30 fps: the judge sees every press held
constexpr double kMaxOffsetMs = 30.0;
constexpr int kMusicId = 1;
constexpr const char* kKey = "inputBenchKey";
constexpr int kLaneTouchIdBase = 1000;  // DesktopInput's lane key touches
constexpr int64_t kMs = 1000000;

int tapTime(int i) { return kFirstTapMs + i * kTapStepMs + MusicGameData::LEAD_IN_MS; }  // play time
int tapLane(int i) { return (i * kLaneStride) % 7; }

std::string chartText() {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<seqdata>\n<version>1</version>\n";
  text += "<track><track_number>0</track_number>"
          "<event><type>tempo</type><time>0</time><tempo>500000</tempo><nn>4</nn><dd>2</dd><cc>24</cc><bb>8</bb></event>"
          "</track>\n";
  for (int track : {1, 2}) {
    text += "<track><track_number>" + std::to_string(track) + "</track_number>\n";
    for (int i = 0; i < kTaps; ++i) {
      text += "<event><type>note</type><time>" + std::to_string(tapTime(i) - MusicGameData::LEAD_IN_MS) +
              "</time><key>" + std::to_string(tapLane(i)) + "</key><velocity>64</velocity></event>\n";
    }
    text += "</track>\n";
  }
  return text + "</seqdata>\n";
}

// A quiet tone lasting past the last tap, encoded by oggenc in its own process (this
// program links Tremor, which must never share a process with libvorbis).
std::string musicOgg(const std::string& dir) {
  const double seconds = (kFirstTapMs + kTaps * kTapStepMs) / 1000.0 + 1.5;
  const uint32_t frames = static_cast<uint32_t>(seconds * 48000);
  std::string wav = "RIFF";
  auto le = [&wav](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  le(36 + frames * 4, 4);
  wav += "WAVEfmt ";
  le(16, 4), le(1, 2), le(2, 2), le(48000, 4), le(48000 * 4, 4), le(4, 2), le(16, 2);
  wav += "data";
  le(frames * 4, 4);
  for (uint32_t f = 0; f < frames; ++f) {
    const auto s = static_cast<int16_t>(2000.0 * std::sin(2.0 * M_PI * 330.0 * f / 48000.0));
    le(static_cast<uint16_t>(s), 2), le(static_cast<uint16_t>(s), 2);
  }
  std::ofstream(dir + "/music.wav", std::ios::binary) << wav;
  if (testing_support::runProcess({"oggenc", "-Q", "-o", dir + "/music.ogg", dir + "/music.wav"}) != 0) return "";
  std::ifstream in(dir + "/music.ogg", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One pushed press and what became of it.
struct press_t {
  int note = 0;
  int64_t pushNs = 0;
  double pushedMs = 0;   // offset from the note at the moment of pushing
  double judgedMs = 0;   // the judge's touch time less the note's time
  double stampMs = -1;   // push to stamp; -1 until seen
  bool judged = false;
};

// Shared by the pushing thread and the main thread.
struct Record {
  std::mutex lock;
  std::vector<press_t> presses;  // in push order
  std::atomic<int64_t> zeroNs{0};  // monotonic time of play time 0, once known
  std::atomic<bool> stop{false};

  // The pushed press of lane `lane` whose expected play time is nearest `playMs`.
  press_t* nearest(int lane, double playMs, bool (*open)(const press_t&)) {
    press_t* best = nullptr;
    for (press_t& p : presses) {
      if (tapLane(p.note) != lane || !open(p)) continue;
      const double expected = tapTime(p.note) + p.pushedMs;
      if (!best || std::fabs(expected - playMs) < std::fabs(tapTime(best->note) + best->pushedMs - playMs)) best = &p;
    }
    return best;
  }
};

SDL_Event keyEvent(SDL_Keycode key, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  return event;
}

// The pushing thread: every press and release at its planned moment on the monotonic clock.
void pushPresses(Record& record, const engine::LaneKeys::Keys& keys, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> offset(-kMaxOffsetMs, kMaxOffsetMs);
  struct push_t {
    int64_t atNs;  // after play time 0
    int note;
    bool down;
  };
  std::vector<push_t> plan;
  for (int i = 0; i < kTaps; ++i) {
    const int64_t at = static_cast<int64_t>((tapTime(i) + offset(random)) * kMs);
    plan.push_back({at, i, true});
    plan.push_back({at + kHoldMs * kMs, i, false});
  }
  std::sort(plan.begin(), plan.end(), [](const push_t& a, const push_t& b) { return a.atNs < b.atNs; });
  while (record.zeroNs.load() == 0 && !record.stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const int64_t zero = record.zeroNs.load();
  for (const push_t& push : plan) {
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(zero + push.atNs)));
    if (record.stop) return;
    SDL_Event event = keyEvent(keys[static_cast<size_t>(tapLane(push.note))], push.down);
    if (push.down) {
      std::lock_guard<std::mutex> hold(record.lock);
      const int64_t now = engine::monotonicNs();
      record.presses.push_back({push.note, now, static_cast<double>(now - zero) / kMs - tapTime(push.note)});
      SDL_PushEvent(&event);
    } else {
      SDL_PushEvent(&event);
    }
  }
}

// Serves the generated package and takes the player's settings from the store.
class BenchEnvironment : public GamePlayEnvironment {
 public:
  BenchEnvironment(std::string package, std::function<void(const std::string&)> done)
      : GamePlayEnvironment("", done, done), _package(std::move(package)) {}
  bool findMusic(int id, music_t* out) override {
    *out = {id, "inputbench", testing_support::md5Hex(_package), kKey};
    return true;
  }
  void download(const std::string&, BodyCallback done) override {
    engine::MainThreadQueue::getInstance().post([this, done] {
      const std::vector<uint8_t> body(_package.begin(), _package.end());
      done(&body);
    });
  }

 private:
  std::string _package;
};

// The frame loop of one play, watched at the start of every frame.
class BenchApp : public engine::Application {
 public:
  BenchApp(Record& record, std::shared_ptr<BenchEnvironment> environment, bool drawn)
      : _record(record), _environment(std::move(environment)), _drawn(drawn) {}

  bool applicationDidFinishLaunching() override {
    engine::EngineContext& engine = testing_support::engineContext();
    if (!engine.startView(*this, getOptions())) return false;
    if (!_drawn) engine.view()->drawer().uninstall();  // the director then draws nothing
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(960.0f, 540.0f, engine::ResolutionPolicy::SHOW_ALL);
    PlayData::getInstance()->setMusicId(kMusicId);
    PlayData::getInstance()->setDifficulty(DIFFICULTY_NORMAL);
    GameScene::setEnvironment(_environment);
    engine::Scene* scene = GameScene::createScene();
    if (!scene) return false;
    director->runWithScene(scene);
    listenForStamps(scene);
    watchFrames();
    return true;
  }

  int frames = 0;
  int64_t playStartNs = 0, playEndNs = 0;

 private:
  void listenForStamps(engine::Node* scene) {
    auto* listener = engine::TouchAllAtOnceListener::create();
    listener->onTouchesBegan = [this](const std::vector<engine::Touch>& touches) {
      std::lock_guard<std::mutex> hold(_record.lock);
      for (const engine::Touch& touch : touches) {
        if (touch.id < kLaneTouchIdBase || touch.stampNs == 0) continue;
        const double atMs = static_cast<double>(touch.stampNs - _record.zeroNs.load()) / kMs;
        press_t* p = _record.nearest(touch.id - kLaneTouchIdBase, atMs, [](const press_t& q) { return q.stampMs < 0; });
        if (p) p->stampMs = static_cast<double>(touch.stampNs - p->pushNs) / kMs;
      }
    };
    engine::TouchDispatcher::getInstance()->addListener(listener, scene);
  }

  void watchFrames() {
    engine::MainThreadQueue::getInstance().post([this] {
      watch();
      watchFrames();
    });
  }

  void watch() {
    sound::SoundNodePool::getInstance()->freeSweptNodes();
    GameScene* game = GameScene::getInstance();
    if (!game || game->getState() != GameScene::State::PLAYING) return;
    ++frames;
    const int64_t now = engine::monotonicNs();
    const int64_t playMs = game->getCurrentTime();
    if (playStartNs == 0) playStartNs = now;
    playEndNs = now;
    // Play time 0 on the monotonic clock: the clock's leading edge over the lead-in.
    if (_record.zeroNs.load() == 0 && playMs > 0) {
      const int64_t zero = now - playMs * kMs;
      _zeroEstimate = _zeroEstimate == 0 ? zero : std::min(_zeroEstimate, zero);
      if (playMs >= tapTime(0) / 2) _record.zeroNs = _zeroEstimate;
    }
    recordJudgedPresses(*game->getJudge());
  }

  // A lane key touch the judge holds and did not hold last frame is a new press.
  void recordJudgedPresses(const Judge& judge) {
    std::array<bool, 7> held{};
    std::lock_guard<std::mutex> hold(_record.lock);
    for (const Judge::touch_info_t& touch : judge.getActiveTouches()) {
      const int lane = touch.id - kLaneTouchIdBase;
      if (lane < 0 || lane >= 7) continue;
      held[static_cast<size_t>(lane)] = true;
      if (_held[static_cast<size_t>(lane)]) continue;
      press_t* p = _record.nearest(lane, static_cast<double>(touch.time), [](const press_t& q) { return !q.judged; });
      if (!p) continue;
      p->judged = true;
      p->judgedMs = static_cast<double>(touch.time - tapTime(p->note));
    }
    _held = held;
  }

  Record& _record;
  std::shared_ptr<BenchEnvironment> _environment;
  bool _drawn;
  std::array<bool, 7> _held{};
  int64_t _zeroEstimate = 0;
};

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t index = std::min(values.size() - 1, static_cast<size_t>(std::ceil(p * values.size())) - 1);
  return values[index];
}

void tearDownPlay() {
  GameScene::setEnvironment(nullptr);
  testing_support::engineContext().stopView();
  GameScene::waitForLoaders(10000);
  engine::MainThreadQueue::getInstance().discard();
  sound::Sound::getInstance()->finalize();
  SoundManager::releaseInstance();
  sound::SoundNodePool::releaseInstance();
  sound::Sound::releaseInstance();
  sound::SoundCommandManager::releaseInstance();
  PlayerSettings::releaseInstance();
  PartsInfo::releaseInstance();
  PlayData::releaseInstance();
  testing_support::resetEngine();
}

// One play at state.range(0) frames per second; state.range(1): 1 judges at the
// frame's time (the old way), 0 at the stamps; state.range(2): 1 draws every frame.
void BM_InputToJudgeError(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);  // a window, but no display needed
  static const std::string work = testing_support::makeTempDir("bench-input");
  static const std::string package = testing_support::makeMusicPackage(kKey, chartText(), musicOgg(work));
  if (package.empty()) {
    state.SkipWithError("no music package (is oggenc installed?)");
    return;
  }
  std::vector<double> errors, stamps;
  int observed = 0;
  double achievedFps = 0;
  for (auto _ : state) {
    const std::string data = work + "/data";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(data + "/");
    for (const char* root : {build_settings::SOURCE_RESOURCES_DIR, build_settings::BUILD_RESOURCES_DIR}) {
      for (const char* sub : {"", "/res", "/resources"}) files->addSearchPath(std::string(root) + sub);
    }
    engine::KeyValueStore::getInstance()->open(data + "/store.db");
    PlayerSettings::getInstance()->setParam(PlayerSettings::INPUT_TIMING, static_cast<int>(state.range(1)));
    const sound_info_t format{48000, 16, 2};
    sound::Sound::getInstance()->initialize(&format, sound::E_SOUND_DEVICE_SILENT);

    Record record;
    std::string ended;
    auto environment = std::make_shared<BenchEnvironment>(package, [&ended](const std::string& why) {
      ended = why;
      engine::Application::getInstance()->quit();
    });
    BenchApp app(record, environment, state.range(2) != 0);
    engine::AppOptions options;
    options.fps = static_cast<int>(state.range(0));
    std::thread pusher(pushPresses, std::ref(record), engine::LaneKeys::resolve(""), 19u);
    const int status = app.run(options);
    record.stop = true;
    pusher.join();
    tearDownPlay();
    if (status != 0 || ended != "result") {
      state.SkipWithError(("the play did not run to its result: " + ended).c_str());
      return;
    }
    for (const press_t& p : record.presses) {
      if (p.judged) {
        ++observed;
        errors.push_back(std::fabs(p.judgedMs - p.pushedMs));
      }
      if (p.stampMs >= 0) stamps.push_back(p.stampMs);
    }
    const double seconds = static_cast<double>(app.playEndNs - app.playStartNs) / 1e9;
    achievedFps = seconds > 0 ? app.frames / seconds : 0;
  }
  state.counters["p50_ms"] = percentile(errors, 0.50);
  state.counters["p99_ms"] = percentile(errors, 0.99);
  state.counters["max_ms"] = percentile(errors, 1.0);
  state.counters["stamp_p99_ms"] = percentile(stamps, 0.99);
  state.counters["stamp_max_ms"] = percentile(stamps, 1.0);
  state.counters["judged"] = observed;
  state.counters["fps"] = achievedFps;
}
BENCHMARK(BM_InputToJudgeError)
    ->ArgNames({"fps", "frame_timing", "drawn"})
    ->ArgsProduct({{30, 60, 144}, {0, 1}, {0}})
    ->Args({60, 0, 1})
    ->Args({60, 1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
