// LibraryImports.cpp: the indicator over the screen shown, the dialog, the rebuild.
#include "scenes/LibraryImports.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/Director.h"
#include "base/Scene.h"
#include "layout/LayoutReader.h"
#include "platform/FileUtils.h"
#include "scenes/Common.h"
#include "scenes/CommonDialog.h"
#include "scenes/LibraryRefresh.h"
#include "scenes/game/GameScene.h"
#include "ui/Text.h"
#include "ui/Widget.h"

// Imports run through _import, whose two callbacks only store what they are told: progress in
// _done and _total, a finished set's report in _finished. step() turns that state into what the
// player sees, so it has to run regularly. It keeps the indicator on the running scene while work
// goes on, and once no play is shown it rebuilds the tree and opens a dialog for each waiting
// report. drop() feeds the importer and libraryChanged() only raises a flag for step().
LibraryImports::LibraryImports()
    : _import(
          [this](size_t done, size_t total) {
            _done = done;
            _total = total;
          },
          [this](const library::import_report_t& report) {
            _finished.push_back(report);
            _done = _total = 0;
          }) {}

LibraryImports::~LibraryImports() { removeIndicator(); }

void LibraryImports::drop(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  // Counters restart only when idle; a drop made during an import leaves the progress of the set
  // under way on display.
  if (!_import.isBusy()) _done = _total = 0;
  _import.add(engine::FileUtils::getInstance()->getWritablePath(), paths);
  step();  // the indicator at once, not a frame later
}

void LibraryImports::libraryChanged() { _refreshPending = true; }

// The existence of a GameScene is not enough: it must sit in the very scene that is running.
bool LibraryImports::isPlaying(engine::Scene* scene) {
  const GameScene* game = GameScene::getInstance();
  return scene && game && game->getScene() == scene;
}

void LibraryImports::step() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  const bool playing = isPlaying(scene);
  if (_import.isBusy() && scene && !playing) {
    // The running scene has changed, or there is no indicator yet: build one there, since the old
    // cover belongs to the scene it was added to.
    if (_indicatorScene != scene) showIndicator(scene);
    if (engine::Node* text = _indicator ? _indicator->getChildByPath("loading/txtLoading") : nullptr) {
      if (auto* label = dynamic_cast<engine::Text*>(text)) label->setString(progressText(_done, _total));
    }
    if (_indicator) {
      Common::setLoadingBarRate(_indicator->getChildByPath("loading/bar"),
                                _total > 0 ? static_cast<float>(_done) / static_cast<float>(_total) : 0.0f);
    }
  } else {
    removeIndicator();
  }
  // Nothing is consumed before this point, so reports and the refresh flag stay queued for a later
  // frame.
  if (playing || !scene) return;
  // One rebuild serves all the waiting batches, and it comes before their dialogs, which then open
  // over lists that already show the result.
  if (!_finished.empty() || _refreshPending) {
    _refreshPending = false;
    LibraryRefresh::apply();
  }
  while (!_finished.empty()) {
    const library::import_report_t report = std::move(_finished.front());
    _finished.pop_front();
    CommonDialog::open(scene, CommonDialog::SINGLE, RESULT_TITLE, resultText(report), nullptr);
  }
}

// The loading layout under a full-screen panel that takes the touches meant for the screen
// behind it, whose lists are about to change.
void LibraryImports::showIndicator(engine::Scene* scene) {
  removeIndicator();
  engine::Widget* cover = engine::Widget::create();
  cover->setName("importing");
  cover->setAnchorPoint({0.0f, 0.0f});
  cover->setContentSize(engine::Director::getInstance()->getVisibleSize());
  cover->setPosition(engine::Director::getInstance()->getVisibleOrigin());
  cover->setTouchEnabled(true);
  if (engine::Node* loading = engine::LayoutReader::createNode(Common::LOADING_LAYOUT)) {
    loading->setName("loading");
    cover->addChild(loading);
    Common::setupLoading(loading);
  }
  scene->addChild(cover);
  _indicator.reset(cover);
  _indicatorScene = scene;
}

void LibraryImports::removeIndicator() {
  // The cover may already have lost its parent, so only an attached one is detached; the reference
  // is dropped either way.
  if (_indicator && _indicator->getParent()) _indicator->removeFromParent();
  _indicator.reset();
  _indicatorScene = nullptr;
}

std::string LibraryImports::progressText(size_t done, size_t total) {
  char text[64];
  if (total == 0) return "取り込み中";
  std::snprintf(text, sizeof text, "取り込み中 %zu/%zu", done, total);
  return text;
}

// Builds the text in parts: charts imported, charts already there, or a failure line when neither
// count is above zero, then the skips. The line buffer takes only fixed phrases and numbers;
// reasons and the failure, of unknown length, are appended as strings.
std::string LibraryImports::resultText(const library::import_report_t& report) {
  std::string text;
  char line[128];
  if (report.importedCharts > 0) {
    std::snprintf(line, sizeof line, "%d 譜面を取り込みました。", report.importedCharts);
    text += line;
  }
  if (report.alreadyCharts > 0) {
    std::snprintf(line, sizeof line, "%s%d 譜面は取り込み済みです。", text.empty() ? "" : "\n", report.alreadyCharts);
    text += line;
  }
  if (text.empty()) {
    // Without skips the failure says why; with them, they do.
    text = report.skipped.empty() ? "取り込めませんでした: " + report.failure : "取り込めませんでした。";
  }
  if (report.skipped.empty()) return text;
  // Each reason once, in the order met, with how often it came.
  std::vector<std::pair<std::string, int>> reasons;
  for (const std::string& reason : report.skipped) {
    auto it = std::find_if(reasons.begin(), reasons.end(), [&](const auto& r) { return r.first == reason; });
    if (it == reasons.end()) {
      reasons.emplace_back(reason, 1);
    } else {
      ++it->second;
    }
  }
  // Counts every skipped item, not the distinct reasons. Skips A, A, B, C, D, E read as 6, then "A
  // ×2, B, C, D, …", since the fifth reason passes LISTED_REASONS.
  std::snprintf(line, sizeof line, "\n%zu 件を飛ばしました: ", report.skipped.size());
  text += line;
  for (size_t i = 0; i < reasons.size() && i < LISTED_REASONS; ++i) {
    text += (i > 0 ? ", " : "") + reasons[i].first;
    if (reasons[i].second > 1) text += " ×" + std::to_string(reasons[i].second);
  }
  if (reasons.size() > LISTED_REASONS) text += ", …";
  return text;
}
