// MusicSearchField.h: the select screen's search field. As the player types, the first
// list shows what the query finds (MusicSearch's "search" folder, whose rows open like
// any folder's); a query that folds to nothing brings back the list shown before the
// search began. A tap on the field or the find key ("/" or Ctrl+F) gives it the keyboard;
// Escape clears it and gives the keyboard back, Enter gives it back and keeps the results.
// The query and the list to come back to live in PlayData, so a play in between keeps
// them. Main thread only.
#pragma once

#include <string>

#include "base/Node.h"

namespace engine {
class TextField;
class Widget;
}  // namespace engine
class MusicListController;

class MusicSearchField : public engine::Node {
 public:
  // layout: the select screen's layout; a layout without the field gives a node that does nothing.
  static MusicSearchField* create(engine::Node* layout, MusicListController* list);

  void focus();          // takes the keyboard
  void leave();          // gives the keyboard back, keeps the results
  void clearAndLeave();  // Escape
  bool isFocused() const;
  engine::TextField* getField() const { return _field; }
  // A tree rebuilt while the results show (an import, a sync) has no search folder yet:
  // the query is searched again in it.
  void update(float dt) override;

  // Whether a list path shows the search folder or one of its musics.
  static bool isSearchPath(const std::string& path);

  static constexpr const char* FIELD_PATH = "middleNode/search/txtSearch";
  static constexpr const char* CLEAR_PATH = "middleNode/search/btnClear";
  static constexpr const char* FOCUS_PATH = "middleNode/search/focusLine";

 private:
  MusicSearchField() = default;
  bool init(engine::Node* layout, MusicListController* list);
  void onQueryChanged();
  void showMarks();
  void researchIfTreeChanged();

  MusicListController* _list = nullptr;
  engine::TextField* _field = nullptr;
  engine::Widget* _clear = nullptr;
  engine::Node* _focusLine = nullptr;
};
