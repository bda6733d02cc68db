// MusicListItemManager.h: the rows of one music list: one MusicListItem per child
// of the folder shown, 88 units apart, bent along the curve, each lent one of 16
// pre-built row views only while it is near the visible band. Main thread only.
//
// A folder may hold 10,000 musics, so nothing per frame walks every row: a row is a
// child of the manager only while it holds a view (so draws and touch look-ups see at
// most 16 rows), and the rows near the band are found from their index, since rows sit
// at fixed heights.
#pragma once

#include "base/Node.h"
#include "base/RefPtr.h"
#include "data/MusicNode.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>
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
  void updatePosition();    // bends the rows in the band; call when the scroll view's container moved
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
  // Screen heights of points of this node: y = origin + perX x + perY y, as the list's
  // transforms are flat. One transform per frame instead of one per row.
  struct screen_heights_t {
    float origin, perX, perY;
    float of(const engine::Vec2& p) const { return origin + perX * p.x + perY * p.y; }
  };
  screen_heights_t screenHeights() const;
  // Indexes [first, end) of the rows that may lie in the band; each is still tested.
  std::pair<int, int> rowsNearBand(const screen_heights_t& heights) const;
  void lend(int index, engine::Node* view);
  void takeBack(MusicListItem* row);

  std::deque<engine::RefPtr<MusicListItem>> _rows;  // made as needed, never dropped
  std::vector<MusicListItem*> _lent;  // the rows holding a view, which are this node's children
  std::vector<engine::RefPtr<engine::Node>> _views;  // the pool, kept while lent or not
  int _rowCount = 0;
  float _minimumHeight = 0.0f;
  MusicNode::Ptr _folder;
  std::vector<MusicNode::Ptr> _shownChildren;  // the children the rows were built for
  SelectHandler _selectHandler;
};
