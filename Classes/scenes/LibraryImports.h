// LibraryImports.h: imports while the game runs, as the player sees them. Files dropped onto
// the window are imported off the main thread (BackgroundImport) behind the loading indicator,
// which reads "取り込み中 N/M" over whichever screen is shown; then a dialog says what came in
// and what was skipped and why, and the browser tree is rebuilt, the select screen keeping
// its place. The start-up look into the import folder reports here too, and its new musics
// show the same way, without a dialog.
//
// A play is never covered or interrupted: while one runs the indicator stays away, and the
// rebuild and the dialog wait for the screen after it. Main thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/RefPtr.h"
#include "library/BackgroundImport.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

class LibraryImports {
 public:
  LibraryImports();
  ~LibraryImports();  // stops after the set under way

  // Files and folders dropped onto the window: into the writable directory's library.
  void drop(const std::vector<std::string>& paths);
  // The start-up scan (or anything else) changed the library: rebuild once no play runs.
  void libraryChanged();
  // Every frame: the indicator follows the screen shown; what waits is done once no play runs.
  void step();

  bool isImporting() const { return _import.isBusy(); }
  engine::Node* getIndicator() const { return _indicator.get(); }

  // What the dialog says of a batch.
  static std::string resultText(const library::import_report_t& report);
  static std::string progressText(size_t done, size_t total);

  static constexpr const char* RESULT_TITLE = "取り込み";
  static constexpr size_t LISTED_REASONS = 4;  // distinct skip reasons named; more become "…"

 private:
  void showIndicator(engine::Scene* scene);
  void removeIndicator();
  static bool isPlaying(engine::Scene* scene);

  library::BackgroundImport _import;
  engine::RefPtr<engine::Node> _indicator;  // on _indicatorScene while importing
  engine::Scene* _indicatorScene = nullptr;
  size_t _done = 0;
  size_t _total = 0;
  std::deque<library::import_report_t> _finished;  // batches whose dialog is still to come
  bool _refreshPending = false;
};
