// MusicListController.h: the category buttons, the sort panel, the two music lists
// and the path navigation of the music select screen. A list path is a browser tree
// path ("new", "/artist/12/345"); level 0 is shown in the first list, level 1 in the
// second, which slides in when a folder or an artist is opened. Main thread only.
#pragma once

#include "base/Node.h"
#include "base/RefPtr.h"
#include "layout/Timeline.h"
#include "data/MusicNode.h"

#include <functional>
#include <map>
#include <string>

namespace engine {
class Button;
class ScrollView;
}  // namespace engine
class MusicInformation;
class MusicListItemManager;

class MusicListController : public engine::Node {
 public:
  struct category_button_t {
    engine::Button* button = nullptr;
    std::string path;
  };

  // layout: the select screen's layout; information: its detail panel (may be null).
  static MusicListController* create(engine::Node* layout, MusicInformation* information);
  ~MusicListController() override;

  void setupList(const std::string& path, bool openInformation);
  void onCategoryChange(const std::string& path);
  bool back();  // up one level; false at a category's top level
  bool isOpen() const;  // the second list is out
  // Called when the player taps a row of either list, before the list follows the tap.
  void setRowTapHandler(std::function<void()> handler) { _rowTapped = std::move(handler); }

  const std::string& getCurrentPath() const { return _currentPath; }
  const std::map<std::string, category_button_t>& getCategoryButtons() const { return _buttons; }
  engine::Node* getHighlight() const { return _highlight; }
  engine::Button* getMarkedButton() const { return _marked; }  // under the highlight, or null
  engine::ScrollView* getScrollView(int level) const { return _lists[level].scroll; }
  MusicListItemManager* getManager(int level) const { return _lists[level].manager; }
  engine::Timeline* getListTimeline() const { return _listTimeline.get(); }
  engine::Timeline* getSortTimeline() const { return _sortTimeline.get(); }

  static constexpr const char* LIST_LAYOUT = "res/select/layerList.csb";
  static constexpr const char* SORT_LAYOUT = "res/select/sortMusic.csb";
  static constexpr float HIGHLIGHT_SECONDS = 0.1f;
  static constexpr float HIGHLIGHT_EASE_RATE = 2.0f;
  static constexpr float SCROLL_TOP_SECONDS = 0.2f;

 private:
  struct list_t {
    engine::ScrollView* scroll = nullptr;
    MusicListItemManager* manager = nullptr;
  };

  MusicListController() = default;
  bool init(engine::Node* layout, MusicInformation* information);
  void fillLevel(int level, const MusicNode::Ptr& node, const std::string& selectedName);
  void markActiveButton();
  void markSortButtons(bool musicCategory);
  static bool isSortButton(const std::string& name);

  MusicInformation* _information = nullptr;
  std::map<std::string, category_button_t> _buttons;
  list_t _lists[2];
  std::string _currentPath;
  engine::Node* _highlight = nullptr;
  engine::Button* _marked = nullptr;
  engine::RefPtr<engine::Timeline> _listTimeline;
  engine::RefPtr<engine::Timeline> _sortTimeline;
  std::function<void()> _rowTapped;
};
