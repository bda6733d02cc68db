// GameScene.h: the screen on which a music is played: the package download and
// loader thread behind the loading screen (a local music's files go through the same
// loader, with nothing to download), the hand-off that builds the play
// field, the per-frame main loop on the music's clock, pause and resume, the
// end of the music, and the way out of the play. Main thread, except the loader.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/Layer.h"
#include "scenes/game/ConditionRate.h"
#include "scenes/game/MusicGameData.h"
#include "scenes/game/PlayEnvironment.h"
#include "scenes/game/PlayFieldHost.h"
#include "scenes/game/PlayFieldSource.h"
#include "scenes/game/PlayWideState.h"

namespace engine {
class Camera;
class Scene;
}
class AutoPlayer;
class Judge;
class JudgeSeManager;

class GameScene : public engine::Layer, public PlayFieldSource, public PlayFieldHost {
 public:
  // Where a play stands; a test or a headless run watches it.
  enum class State {
    LOADING,  // download and loader thread
    READY,    // play field built, ready telop running
    PLAYING,  // music running, touches count
    PAUSED,   // the menu holds the play (from a ready telop too), and through the telop after continue
    ENDED,    // end decided, figures in PlayData, end telop running
    LEAVING,  // the next screen comes 0.1 s later, or the scene has left the stage
    FAILED,   // the play could not start (getFailure says why)
  };

  static constexpr const char* NEXT_SCENE_KEY = "gamenextscene";
  static constexpr float NEXT_SCENE_DELAY = 0.1f;
  static constexpr const char* LOADING_LAYOUT = "res/loading/loading.csb";
  static constexpr const char* GAME_LAYOUT = "res/game/game.csb";
  static constexpr unsigned short PLAY_CAMERA_MASK = 4;

  // The game installs its environment once at start-up; every play uses it.
  static void setEnvironment(std::shared_ptr<PlayEnvironment> environment);
  static const std::shared_ptr<PlayEnvironment>& getEnvironment();

  // A new engine scene holding a new, initialised play of PlayData's music.
  static engine::Scene* createScene();
  static GameScene* create();
  static GameScene* getInstance();  // the current play's scene, or null

  bool init() override;
  void update(float dt) override;
  void onExit() override;
  ~GameScene() override;

  int64_t getCurrentTime() override;  // play time: toPlayTime of the music's mixed time, ms
  // The play time of a music time (ms): the timing option, the judge offset and the
  // music's own offset, summed, make the play time run behind the music.
  int64_t toPlayTime(int64_t musicTimeMs) const;
  // The play time (ms) at a moment of the monotonic clock (engine/base/MonotonicClock.h),
  // ns: where a touch's stamp lies on the music's timeline. For now the clock's value
  // less the moment's age; a moment after now counts as now.
  int64_t playTimeAt(int64_t monotonicNs);
  std::shared_ptr<SequenceData::EventList>* getSequenceEventList() override;
  // Where the play-field layout places a child (the HUD follows it); (0, 0) when it has none.
  engine::Vec2 getObjectPosition(const std::string& name) override;
  // What the play-field nodes ask of the play.
  ComboEvent* getComboEvent() override;
  Flagger* getFlagger() override;
  engine::Node* getGameLayout() override { return gameLayout; }
  float getJudgeLinePos() override;

  void pauseGame() override;
  void resumeGame() override;  // the first resume starts the music at 0
  void end() override;         // after the end telop: on to the result
  void retry() override;
  void exit() override;
  void nextScene(const std::string& name);

  // Main thread: the hand-off from the loader, in the named steps of the private part.
  void dispatchThreadCallbacks();
  // Blocks until no loader thread is running, at most timeoutMs; true when none is.
  // At shutdown, before the sound engine goes: a loader makes sound objects.
  static bool waitForLoaders(int timeoutMs);
  void updateSkinDirectory();      // loader thread: copies the chosen skin's files
  static constexpr const char* SKIN_DIRECTORY = "runtime/skins/";

  // Synthetic touches for --autoplay, stepped every playing frame before the judge;
  // PlayData marks the play as autoplayed, so its result is never stored.
  void setAutoPlay(int offsetMs);

  State getState() const { return _state; }
  const std::string& getFailure() const { return _failure; }
  bool isPlaying() const { return playing; }
  Judge* getJudge() const { return judge; }
  ConditionRate* getConditionRate() { return &conditionRate; }
  const std::shared_ptr<MusicGameData>& getMusicGameData() const { return musicGameData; }
  PlayField* getPlayField() const { return _playField.get(); }

 private:
  // The hand-off's steps, in their order.
  bool acceptPackage(int difficulty);  // false when the play is refused
  void removeLoading();
  void applyPlayWideState();           // skin search path, statics, policy: _playWide puts them back
  void stopMenuSound();
  void buildCamera();
  bool buildField(const std::shared_ptr<SequenceData>& chart, int difficulty);  // false when refused
  void buildJudge();
  void startReadyTelop(const std::shared_ptr<SequenceData>& chart, int difficulty);

  void listenForBack();
  GameScene();
  void startLoader(const std::string& path, const PlayEnvironment::music_t& music);  // path "" for a local music
  void refuse(const std::string& reason);
  void decideEnd();

  std::shared_ptr<MusicGameData> musicGameData;
  engine::Node* gameLayout = nullptr;
  Judge* judge = nullptr;
  ConditionRate conditionRate;
  int64_t bgmTime = 0;
  bool ended = false;
  int noteNum = 0;
  bool playing = false;
  JudgeSeManager* judgeSeManager = nullptr;
  engine::Node* developNode = nullptr;
  engine::Camera* camera = nullptr;
  engine::Node* loadingLayout = nullptr;
  float judgeTiming = 0.0f;  // the sum of the three offsets of toPlayTime, ms

  std::shared_ptr<PlayEnvironment> _environment;
  PlayEnvironment::settings_t _settings;
  std::vector<PlayEnvironment::skin_file_t> _skinFiles;  // listed on the main thread, copied by the loader
  std::unique_ptr<PlayField> _playField;
  PlayWideState _playWide;  // restored on every way out of the play
  std::unique_ptr<AutoPlayer> _autoPlayer;
  bool _autoPlay = false;
  int _autoPlayOffset = 0;
  bool _started = false;  // the music has been started once
  State _state = State::LOADING;
  std::string _failure;
  std::string _packagePath;  // "music/<hash>.zip" of this play, once the catalogue entry is checked; "" for a local music
};
