// MusicListItem.h: one row of a music list: the browser node it shows (a music, an
// artist or a folder) and, while the row is near the visible band, a borrowed row view
// filled with that node's texts, pictures, levels, ranks, favourite mark and, for a
// music of the local library, its "local" tag.
// Main thread only.
#pragma once

#include "base/Node.h"
#include "data/MusicNode.h"

#include <string>

class MusicListItem : public engine::Node {
 public:
  static MusicListItem* create();

  void setup(const MusicNode::Ptr& node);  // null frees the row
  const MusicNode::Ptr& getMusicNode() const { return _node; }
  void setSelected(bool selected);  // also shown on the view when one is held
  bool isSelected() const { return _selected; }

  // ---- the borrowed view
  void appear(engine::Node* view);  // takes the view (nothing when one is held) and fills it
  void disappear();                 // hides the view and gives it back
  engine::Node* getView() const { return _view; }
  void updatePosition();  // bends the row along the curve by its height on the screen
  void updateView();      // refreshes the favourite mark of a music row

  // ---- text helpers on a part ("music" or "folder")
  static void setTitle(engine::Node* part, const std::string& text);     // "txtTitle"
  static void setSubTitle(engine::Node* part, const std::string& text);  // "txtSubtitle"

  // The curve: x for a row whose bottom sits at screenY on the screen (design height).
  static float curveX(float screenY);

  static constexpr float TEXT_LIMIT_WIDTH = 300.0f;
  static constexpr float FAV_DRAG_LIMIT = 10.0f;  // a longer move over the box is a scroll

 private:
  MusicListItem() = default;
  void setupForMusic(engine::Node* part, int musicId);
  void setupForArtist(engine::Node* part, int artistId);
  void setupForFolder(engine::Node* part, const std::string& name);
  static void showRank(engine::Node* ranks, int rank);

  MusicNode::Ptr _node;
  engine::Node* _view = nullptr;  // held by the manager's pool
  engine::Node* _music = nullptr;
  engine::Node* _folder = nullptr;
  bool _selected = false;
};
