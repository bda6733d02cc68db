// PlayWideState.cpp: recording, setting and restoring the play-wide state of a play.
#include "scenes/game/PlayWideState.h"

#include <vector>

#include "base/Director.h"
#include "platform/FileUtils.h"
#include "scenes/game/PlayFieldGeometry.h"
#include "desktop/DesktopBackend.h"
#include "scenes/game/Judge.h"
#include "scenes/game/SequenceObject.h"

// Lends the play's settings to state that outlives the play, then gives the earlier values back.
// The first apply fills this record before it changes anything, and the record's existence is what
// marks the state as applied. placeLaneKeys comes later, as it needs the judge's lane scale, and
// restore consumes the record.
struct PlayWideState::saved_t {
  std::vector<std::string> searchPaths;
  float judgeLinePos = 0.0f;
  int objectSpeed = 0;
  int dispOffset = 0;
  int visualOffset = 0;
  float degreeRate = 0.0f;
  engine::Size designSize;
  engine::ResolutionPolicy policy = engine::ResolutionPolicy::SHOW_ALL;
  // The backend whose points were recorded: only compared, never followed, as it may be gone at restore.
  const engine::DesktopBackend* backend = nullptr;
  engine::DesktopInput::LanePoints lanePoints{};
};

// Defined here, like the destructor, because the unique_ptr member needs the complete saved_t.
PlayWideState::PlayWideState() = default;

PlayWideState::~PlayWideState() { restore(); }

void PlayWideState::apply(const std::string& skinDirectory, const PlayEnvironment::settings_t& settings) {
  engine::Director* director = engine::Director::getInstance();
  engine::FileUtils* files = engine::FileUtils::getInstance();
  // Only the first apply records: a second one would otherwise store the play's own values as the
  // ones to return to.
  if (!_saved) {
    auto saved = std::make_unique<saved_t>();
    saved->searchPaths = files->getSearchPaths();
    saved->judgeLinePos = SequenceObject::JUDGE_LINE_POS;
    saved->objectSpeed = SequenceObject::_objectSpeed;
    saved->dispOffset = SequenceObject::DISP_OFFSET;
    saved->visualOffset = SequenceObject::VISUAL_OFFSET;
    saved->degreeRate = Judge::_degreeRate;
    saved->designSize = director->getWinSize();
    saved->policy = director->getResolutionPolicy();
    if (engine::DesktopBackend* backend = engine::DesktopBackend::getInstance()) {
      saved->backend = backend;
      saved->lanePoints = backend->input().lanePoints();
    }
    _saved = std::move(saved);
  }
  // On the main thread, never under a look-up in flight on the loader thread.
  files->addSearchPath(skinDirectory);
  SequenceObject::setJudgeLinePos(static_cast<float>(settings.judgeLinePos));
  SequenceObject::_objectSpeed = settings.speed;
  SequenceObject::VISUAL_OFFSET = settings.visualOffset;
  // The design area is the same either way; the setting changes only how it is fitted to the
  // screen.
  director->setDesignResolutionSize(
      PlayFieldGeometry::DESIGN_WIDTH, PlayFieldGeometry::DESIGN_HEIGHT,
      settings.fullscreen == 1 ? engine::ResolutionPolicy::EXACT_FIT : engine::ResolutionPolicy::SHOW_ALL);
}

void PlayWideState::placeLaneKeys() {
  engine::DesktopBackend* backend = engine::DesktopBackend::getInstance();
  if (!backend) return;
  // Starts from the current points because only x is replaced; each key keeps its y.
  engine::DesktopInput::LanePoints points = backend->input().lanePoints();
  for (int key = 0; key < PlayFieldGeometry::LANE_COUNT; ++key) points[key].x = Judge::laneX(key);
  backend->input().setLanePoints(points);
}

void PlayWideState::restore() {
  if (!_saved) return;
  // Taking the record out first empties _saved, so a repeated call, such as the destructor's,
  // returns at once.
  const std::unique_ptr<saved_t> saved = std::move(_saved);
  // Replaces the whole list, which also drops the skin directory that apply added.
  engine::FileUtils::getInstance()->setSearchPaths(saved->searchPaths);
  SequenceObject::JUDGE_LINE_POS = saved->judgeLinePos;
  SequenceObject::_objectSpeed = saved->objectSpeed;
  SequenceObject::DISP_OFFSET = saved->dispOffset;
  SequenceObject::VISUAL_OFFSET = saved->visualOffset;
  Judge::_degreeRate = saved->degreeRate;
  engine::Director::getInstance()->setDesignResolutionSize(saved->designSize.width, saved->designSize.height,
                                                           saved->policy);
  engine::DesktopBackend* backend = engine::DesktopBackend::getInstance();
  // The points go back only to the backend they were read from; one created since keeps its own.
  if (backend && backend == saved->backend) backend->input().setLanePoints(saved->lanePoints);
}
