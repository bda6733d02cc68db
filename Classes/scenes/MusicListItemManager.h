// MusicListItemManager.h: the rows of one music list: one MusicListItem per child
// of the folder shown, 88 units apart, bent along the curve, each lent one of 16
// pre-built row views only while it is near the visible band. Main thread only.
#pragma once

#include "base/Node.h"
#include "base/RefPtr.h"
#include "data/MusicNode.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class MusicListItem;

class MusicListItemManager : public engine::Node {
 public:
  // A row was tapped: its node's tree path, and whether it was selected before the tap.
  using SelectHandler = std::function<void(const std::string& path, bool wasSelected)>;

  static MusicListItemManager* create();
  ~MusicListItemManager() override;
  bool init() override;  // builds the view pool, starts the per-frame update

  // Shows folder's children; returns the y of the selected child's row, or -1.
  float setup(const MusicNode::Ptr& folder, const MusicNode::Ptr& selected);
  float getHeight() const;  // max((rows + 2) x ROW_SPACING, minimum height)
  void updatePosition();    // bends every row; call when the scroll view's container moved
  void update(float dt) override;  // lends and takes back views
  void onItemSelect(engine::Node* view);
  void refresh();  // forgets the folder and empties every row

  void setMinimumHeight(float height) { _minimumHeight = height; }
  void setSelectHandler(SelectHandler handler) { _selectHandler = std::move(handler); }
  int getRowCount() const { return _rowCount; }
  MusicListItem* getRow(int index) const;  // null beyond the rows made so far
  const std::vector<engine::RefPtr<engine::Node>>& getViews() const { return _views; }

  static constexpr float ROW_SPACING = 88.0f;
  static constexpr int VIEW_COUNT = 16;
  static constexpr float BAND_BOTTOM = -88.0f;  // screen y outside which a row gives its view back
  static constexpr float BAND_TOP = 628.0f;
  static constexpr float TAP_LIMIT = 20.0f;     // a longer move over a row is a scroll
  static constexpr const char* ITEM_LAYOUT = "res/select/listItem.csb";

 private:
  MusicListItemManager() = default;
  engine::Node* makeView();
  engine::Node* freeView() const;
  void emptyRows();

  std::deque<MusicListItem*> _rows;  // children; never shrinks
  std::vector<engine::RefPtr<engine::Node>> _views;  // the pool, kept while lent or not
  int _rowCount = 0;
  float _minimumHeight = 0.0f;
  MusicNode::Ptr _folder;
  std::vector<MusicNode::Ptr> _shownChildren;  // the children the rows were built for
  SelectHandler _selectHandler;
};
