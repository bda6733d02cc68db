// CalibrationScene.h: the timing calibration, pushed over the settings screen. Step 1
// plays a click at 120 BPM with a flashing beat mark; the player taps along (lane
// keys, mouse or touch) and, after enough taps, may apply the suggested judge offset
// (TapCalibration). Step 2 plays the click again under notes that scroll to a judge
// line; the player moves them with the adjuster until they meet the clicks and may
// apply that visual offset. Back leaves at any time; nothing is stored without an
// apply. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/Layer.h"
#include "scenes/TapCalibration.h"

namespace engine {
class Node;
class Scene;
struct Touch;
}  // namespace engine
namespace sound {
class SoundSource;
}

class CalibrationScene : public engine::Layer {
 public:
  // The settings the calibration starts from (what the settings screen shows).
  struct values_t {
    int judgeTiming = 0;   // the timing option, ms: the suggestion leaves it as it is
    int judgeOffset = 0;
    int visualOffset = 0;
  };
  // Told about every value an apply stores (a PlayerSettings key and its value).
  using AppliedCallback = std::function<void(const char* key, int value)>;

  enum class Step { TAPPING, VISUAL };

  static constexpr int BEAT_MS = 500;  // 120 BPM
  static constexpr int BEATS_PER_BAR = 4;
  static constexpr int COUNT_IN_BEATS = 4;  // clicks before the taps count
  static constexpr int TRACK_BEATS = COUNT_IN_BEATS + 60;
  static constexpr int FLASH_MS = 150;       // the beat mark fades out over this
  static constexpr float NOTE_SPEED = 0.4f;  // step 2: design units per ms
  static constexpr int NOTE_COUNT = 4;       // step 2: notes drawn at once at most
  static constexpr const char* LAYOUT = "res/calibration/calibration.csb";

  static engine::Scene* createScene(const values_t& values, AppliedCallback applied);
  static CalibrationScene* create(const values_t& values, AppliedCallback applied);
  bool init() override;
  void update(float dt) override;
  void onExit() override;

  // Step 1
  void restartTapping();
  void applyJudgeOffset();  // stores the suggestion, then step 2; nothing before enough taps
  void skipJudgeOffset();   // step 2 with the judge offset as it was
  // Step 2
  void applyVisualOffset();  // stores the adjuster's value and leaves
  void leave();              // pops this screen, storing nothing more

  Step getStep() const { return _step; }
  const TapCalibration& getTaps() const { return _taps; }
  int getSuggestedJudgeOffset() const;  // the judge offset that centres the taps, within the range
  const values_t& getValues() const { return _values; }
  int64_t getClickTime() const;  // ms of the click track played (it loops in step 2)
  // Step 2: y of the note nearest above the judge line at the current time (design units).
  float getNextNoteY() const;
  float getJudgeLineY() const;
  engine::Node* getLayout() const { return _layout; }

 private:
  CalibrationScene(const values_t& values, AppliedCallback applied);
  void wireButtons();
  void listenForTaps();
  void onTaps(const std::vector<engine::Touch>& touches);
  bool isOverButton(float x, float y) const;
  int64_t tapTime(const engine::Touch& touch) const;
  void startClick(bool loop);
  void showStep(Step step);
  void updateBeatMark(int64_t time);
  void updateTapTexts();
  void updateNotes(int64_t time);
  int visualOffsetShown() const;

  values_t _values;
  AppliedCallback _applied;
  Step _step = Step::TAPPING;
  TapCalibration _taps{static_cast<int64_t>(COUNT_IN_BEATS) * BEAT_MS, BEAT_MS};
  std::shared_ptr<sound::SoundSource> _click;
  engine::Node* _layout = nullptr;
  engine::Node* _step1 = nullptr;
  engine::Node* _step2 = nullptr;
  std::vector<engine::Node*> _notes;  // step 2's pool, children of its "notes" node
  bool _trackEnded = false;
  bool _exactInputTiming = true;  // the input timing setting: taps timed at their stamps
};
