// MusicSearch.h: the select screen's search over every music of the browser tree. Each
// music's title, artist name and readings are folded once (TextFolding) into an index;
// a query, folded the same way, is then a substring look-up per music. What a query
// finds fills the root's "search" folder, in the "new" folder's order (newest first),
// so its rows open like any folder's. Main thread only.
//
// The index follows the tree: a new tree (MusicNode::setup) or a "new" folder whose
// number of musics changed is indexed again at the next prepare or search.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/MusicNode.h"

class MusicSearch {
 public:
  static constexpr const char* KEY_SEARCH = "search";  // the folder's name under the root

  static MusicSearch* getInstance();
  static void releaseInstance();

  MusicSearch(const MusicSearch&) = delete;
  MusicSearch& operator=(const MusicSearch&) = delete;

  // Indexes the tree now if it changed, so that the next keystroke need not (the search
  // field calls it when it takes the keyboard).
  void prepare();
  // Refills the search folder with what query finds and returns it; null without a tree.
  // A query that folds to nothing finds nothing.
  MusicNode::Ptr search(std::string_view query);
  // The folded text a music is searched in: its fields joined by a separator no query holds.
  static std::string indexText(int musicId);

 private:
  struct entry_t {
    MusicNode::Ptr node;  // the music's node in the search folder, made once
    std::string text;     // indexText
  };

  MusicSearch() = default;
  ~MusicSearch() = default;

  std::vector<entry_t> _entries;
  std::weak_ptr<MusicNode> _indexedRoot;
  size_t _indexedCount = 0;
};
