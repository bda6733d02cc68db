// MusicListItemManager.cpp: row placement and view lending of one music list.
#include "scenes/MusicListItemManager.h"

#include "layout/Timeline.h"
#include "platform/Utils.h"
#include "scenes/MusicListItem.h"
#include "sound/SoundManager.h"
#include "ui/Button.h"
#include "ui/Widget.h"

#include <algorithm>
#include <cmath>

namespace {

float distance(const engine::Vec2& a, const engine::Vec2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Compares the node pointers, not their contents, so rebuilt nodes count as a change. The size
// test comes first because std::equal takes its length from the first list alone.
bool sameChildren(const std::vector<MusicNode::Ptr>& a, const std::vector<MusicNode::Ptr>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// MusicNode::equals without building every row's path: nodes of one folder differ by name.
bool samePath(const MusicNode::Ptr& node, const MusicNode::Ptr& selected, const std::string& selectedPath) {
  if (!selected) return false;
  if (node == selected) return true;
  // The name is compared first so that the costly getPath runs only for a row whose name already
  // matches.
  return node->getName() == selected->getName() && node->getPath() == selectedPath;
}

}  // namespace

MusicListItemManager* MusicListItemManager::create() {
  auto* manager = new MusicListItemManager();
  return engine::finishCreate(manager, manager->init());
}

MusicListItemManager::~MusicListItemManager() = default;

// All views are built here and lent out later, so scrolling creates none. One that cannot be built
// fails the whole creation.
bool MusicListItemManager::init() {
  if (!Node::init()) return false;
  for (int i = 0; i < VIEW_COUNT; ++i) {
    engine::Node* view = makeView();
    if (!view) return false;
    _views.emplace_back(view);
  }
  scheduleUpdate();
  return true;
}

// The listeners are attached once per view and hold no row or node, so a view can serve any row;
// onItemSelect finds out which row holds it at the time of the tap.
engine::Node* MusicListItemManager::makeView() {
  engine::Timeline* timeline = nullptr;
  engine::Node* view = Utils::createCSNodeWithTimeline(ITEM_LAYOUT, &timeline);
  if (!view) return nullptr;
  if (timeline) timeline->gotoFrameAndPause(0);
  view->setVisible(false);
  if (auto* fav = view->getChildByPath<engine::Widget>("music/fav")) fav->setSwallowTouches(false);
  if (engine::Node* badge = view->getChildByName("new")) badge->setVisible(false);
  for (const char* name : {"music", "folder"}) {
    engine::Node* part = view->getChildByName(name);
    if (!part) continue;
    if (engine::Node* mark = part->getChildByName("listening")) mark->setVisible(false);
    auto* button = part->getChildByName<engine::Widget>("button");
    if (!button) continue;
    // The touch must also reach the scroll view, or a drag that starts on a row would not scroll
    // the list.
    button->setSwallowTouches(false);
    // The row sounds its own taps: the default click sound would come on top, and after a scroll too.
    if (auto* plain = part->getChildByName<engine::Button>("button")) plain->setClickHandler(nullptr);
    button->addTouchEventListener([this, button](engine::Ref*, engine::Widget::TouchEventType type) {
      if (type != engine::Widget::TouchEventType::ENDED) return;
      // A release far from where the touch began was a scroll; it selects nothing and makes no
      // sound.
      if (distance(button->getTouchBeganPosition(), button->getTouchEndPosition()) >= TAP_LIMIT) return;
      SoundManager::getInstance()->playSe("button");
      // The button sits in its "music" or "folder" part, and that part in the view, hence two
      // steps up.
      onItemSelect(button->getParent()->getParent());
    });
  }
  return view;
}

// Checked against the stored rows, not _rowCount, so a spare row left from a longer list is
// returned too, with a null node.
MusicListItem* MusicListItemManager::getRow(int index) const {
  return index >= 0 && index < static_cast<int>(_rows.size()) ? _rows[index].get() : nullptr;
}

// Two extra spacings leave room around the rows: with a spacing of 88, ten rows need 12 * 88 =
// 1056, unless the minimum is larger.
float MusicListItemManager::getHeight() const {
  return std::max((static_cast<float>(_rowCount) + 2.0f) * ROW_SPACING, _minimumHeight);
}

void MusicListItemManager::emptyRows() {
  while (!_lent.empty()) takeBack(_lent.back());
  // Needs the count of the old list, so callers change _rowCount only afterwards. The rows
  // themselves are kept for reuse.
  for (int k = 0; k < _rowCount; ++k) {
    _rows[k]->setup(nullptr);
    _rows[k]->setSelected(false);
  }
}

// Rebuilds the rows only when the folder or its children changed, but renews the selection and
// favourite marks every time. Returns the y of the selected row, or -1 when there is none; the
// list controller scrolls by it.
float MusicListItemManager::setup(const MusicNode::Ptr& folder, const MusicNode::Ptr& selected) {
  // The favourites folder is refilled in place, so a folder counts as new when its
  // children changed too; otherwise its rows would keep showing the old ones.
  static const std::vector<MusicNode::Ptr> none;
  const std::vector<MusicNode::Ptr>& children = folder ? folder->getChildren() : none;
  if (folder != _folder || !sameChildren(children, _shownChildren)) {
    while (_rows.size() < children.size()) _rows.emplace_back(MusicListItem::create());
    emptyRows();
    // Must be set before getHeight, which the row positions below are measured from.
    _rowCount = static_cast<int>(children.size());
    const float height = getHeight();
    for (int k = 0; k < _rowCount; ++k) {
      _rows[k]->setup(children[k]);
      // Rows go down from the top. At a height of 1056, row 0 sits at 1056 - 176 = 880 and row 9
      // at 88.
      _rows[k]->setPosition(_rows[k]->getPositionX(), height - (ROW_SPACING * k + 2.0f * ROW_SPACING));
    }
    _shownChildren = children;
  }
  const std::string selectedPath = selected ? selected->getPath() : std::string();
  float result = -1.0f;
  for (int k = 0; k < _rowCount; ++k) {
    MusicListItem* row = _rows[k].get();
    const bool isSelected = samePath(row->getMusicNode(), selected, selectedPath);
    row->setSelected(isSelected);
    row->updateView();
    if (isSelected) result = row->getPositionY();
  }
  _folder = folder;
  return result;
}

// Converting the origin and one unit step along each axis captures the whole mapping, so the rows
// need no conversion of their own.
MusicListItemManager::screen_heights_t MusicListItemManager::screenHeights() const {
  const float origin = convertToWorldSpace(engine::Vec2(0, 0)).y;
  return {origin, convertToWorldSpace(engine::Vec2(1, 0)).y - origin, convertToWorldSpace(engine::Vec2(0, 1)).y - origin};
}

// Row k sits at y = H - 88k - 176, and the lists are never turned, so the screen height
// of a row is an affine function of k: the band's ends give the range of k, widened by a
// row for rounding.
std::pair<int, int> MusicListItemManager::rowsNearBand(const screen_heights_t& heights) const {
  const float top = heights.of(engine::Vec2(0, getHeight() - 2.0f * ROW_SPACING));  // row 0
  const float perRow = -heights.perY * ROW_SPACING;
  // Without a vertical scale all rows share one height and the division below would fail, so
  // either all of them are in the band or none.
  if (std::fabs(perRow) < 1e-6f) return top > BAND_BOTTOM && top < BAND_TOP ? std::pair(0, _rowCount) : std::pair(0, 0);
  const float a = (BAND_BOTTOM - top) / perRow, b = (BAND_TOP - top) / perRow;
  // Taking min and max makes the direction of the rows irrelevant. If the band ran from 0 to 720
  // with row 0 at 1000 and -88 per row, a is 11.4 and b is 3.2, which gives first 2 and last 13.
  const double first = std::floor(std::min(a, b)) - 1.0, last = std::ceil(std::max(a, b)) + 1.0;
  // Clamped while still a double, since converting a value outside the range of int is undefined.
  // The end is exclusive, hence the added 1.
  const int begin = static_cast<int>(std::clamp(first, 0.0, static_cast<double>(_rowCount)));
  const int end = static_cast<int>(std::clamp(last + 1.0, 0.0, static_cast<double>(_rowCount)));
  return {begin, end};
}

// Moves only the rows near the band, including those that have no view yet, so that a row is
// already on the curve when it appears.
void MusicListItemManager::updatePosition() {
  const screen_heights_t heights = screenHeights();
  const auto [begin, end] = rowsNearBand(heights);
  for (int k = begin; k < end; ++k) _rows[k]->updatePosition(heights.of(_rows[k]->getPosition()));
}

engine::Node* MusicListItemManager::freeView() const {
  for (const engine::RefPtr<engine::Node>& view : _views)
    if (!view->isVisible() && !view->getParent()) return view.get();
  return nullptr;
}

// The view is shown only after appear, which hides it while filling. The row must hold a node and
// no view, or appear does nothing; update checks both.
void MusicListItemManager::lend(int index, engine::Node* view) {
  MusicListItem* row = _rows[index].get();
  row->appear(view);
  view->setVisible(true);
  addChild(row, index);  // in row order, as the rows are drawn and touched
  _lent.push_back(row);
}

void MusicListItemManager::takeBack(MusicListItem* row) {
  row->disappear();
  // Removed without cleanup because the row is used again; _rows keeps it alive.
  removeChild(row, false);
  std::erase(_lent, row);
}

// Views are taken back before any are lent, so one freed by a row leaving the band can serve an
// entering row in the same frame.
void MusicListItemManager::update(float) {
  const screen_heights_t heights = screenHeights();
  auto inBand = [&heights](const MusicListItem* row) {
    const float y = heights.of(row->getPosition());
    return y > BAND_BOTTOM && y < BAND_TOP;
  };
  // Runs backwards because takeBack erases from _lent; the entries that shift have already been
  // visited.
  for (size_t i = _lent.size(); i-- > 0;)
    if (!inBand(_lent[i])) takeBack(_lent[i]);
  const auto [begin, end] = rowsNearBand(heights);
  for (int k = begin; k < end; ++k) {
    MusicListItem* row = _rows[k].get();
    // The range is wider than the band, so each row is tested exactly here. Otherwise a row at the
    // edge would be lent a view and lose it again on the next update.
    if (row->getView() || !row->getMusicNode() || !inBand(row)) continue;
    engine::Node* view = freeView();
    if (!view) break;  // every view is out: the rest wait for one
    lend(k, view);
  }
}

void MusicListItemManager::onItemSelect(engine::Node* view) {
  auto it = std::find_if(_lent.begin(), _lent.end(), [view](MusicListItem* row) { return row->getView() == view; });
  if (it == _lent.end() || !(*it)->getMusicNode()) return;
  engine::RefPtr<MusicListItem> tapped(*it);  // the handler may redraw this list
  // The node and the selected state are read before the handler runs, since the handler can refill
  // the rows and change both.
  const MusicNode::Ptr node = tapped->getMusicNode();
  const bool wasSelected = tapped->isSelected();
  if (_selectHandler) _selectHandler(node->getPath(), wasSelected);
  for (int k = 0; k < _rowCount; ++k) _rows[k]->setSelected(_rows[k].get() == tapped.get());
}

// Forgets the folder and its children so that the next setup with a folder that has children
// builds its rows anew, even if nothing changed. emptyRows has to run before the count is cleared,
// as it loops over it.
void MusicListItemManager::refresh() {
  _folder = nullptr;
  _shownChildren.clear();
  emptyRows();
  _rowCount = 0;
}
