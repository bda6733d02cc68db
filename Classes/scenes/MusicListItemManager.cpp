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

bool sameChildren(const std::vector<MusicNode::Ptr>& a, const std::vector<MusicNode::Ptr>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace

MusicListItemManager* MusicListItemManager::create() {
  auto* manager = new MusicListItemManager();
  return engine::finishCreate(manager, manager->init());
}

MusicListItemManager::~MusicListItemManager() = default;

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
    button->setSwallowTouches(false);
    // The row sounds its own taps: the default click sound would come on top, and after a scroll too.
    if (auto* plain = part->getChildByName<engine::Button>("button")) plain->setClickHandler(nullptr);
    button->addTouchEventListener([this, button](engine::Ref*, engine::Widget::TouchEventType type) {
      if (type != engine::Widget::TouchEventType::ENDED) return;
      if (distance(button->getTouchBeganPosition(), button->getTouchEndPosition()) >= TAP_LIMIT) return;
      SoundManager::getInstance()->playSe("button");
      onItemSelect(button->getParent()->getParent());
    });
  }
  return view;
}

MusicListItem* MusicListItemManager::getRow(int index) const {
  return index >= 0 && index < static_cast<int>(_rows.size()) ? _rows[index] : nullptr;
}

float MusicListItemManager::getHeight() const {
  return std::max((static_cast<float>(_rowCount) + 2.0f) * ROW_SPACING, _minimumHeight);
}

void MusicListItemManager::emptyRows() {
  for (MusicListItem* row : _rows) {
    row->disappear();
    row->setup(nullptr);
    row->setSelected(false);
  }
}

float MusicListItemManager::setup(const MusicNode::Ptr& folder, const MusicNode::Ptr& selected) {
  // The favourites folder is refilled in place, so a folder counts as new when its
  // children changed too; otherwise its rows would keep showing the old ones.
  const std::vector<MusicNode::Ptr> children = folder ? folder->getChildren() : std::vector<MusicNode::Ptr>();
  if (folder != _folder || !sameChildren(children, _shownChildren)) {
    while (_rows.size() < children.size()) {
      MusicListItem* row = MusicListItem::create();
      _rows.push_back(row);
      addChild(row);
    }
    emptyRows();
    _rowCount = static_cast<int>(children.size());
    const float height = getHeight();
    for (int k = 0; k < _rowCount; ++k) {
      _rows[k]->setup(children[k]);
      _rows[k]->setPosition(_rows[k]->getPositionX(), height - (ROW_SPACING * k + 2.0f * ROW_SPACING));
    }
    _shownChildren = children;
  }
  float result = -1.0f;
  for (MusicListItem* row : _rows) {
    if (!row->getMusicNode()) continue;
    const bool isSelected = row->getMusicNode()->equals(selected);
    row->setSelected(isSelected);
    row->updateView();
    if (isSelected) result = row->getPositionY();
  }
  _folder = folder;
  return result;
}

void MusicListItemManager::updatePosition() {
  for (MusicListItem* row : _rows) row->updatePosition();
}

engine::Node* MusicListItemManager::freeView() const {
  for (const engine::RefPtr<engine::Node>& view : _views)
    if (!view->isVisible() && !view->getParent()) return view.get();
  return nullptr;
}

void MusicListItemManager::update(float) {
  for (MusicListItem* row : _rows) {
    if (!row->getMusicNode()) continue;
    const float y = convertToWorldSpace(row->getPosition()).y;
    const bool inBand = y > BAND_BOTTOM && y < BAND_TOP;
    if (inBand && !row->getView()) {
      engine::Node* view = freeView();
      if (!view) continue;  // every view is out: the row waits for one
      row->appear(view);
      view->setVisible(true);
    } else if (!inBand && row->getView()) {
      row->disappear();
    }
  }
}

void MusicListItemManager::onItemSelect(engine::Node* view) {
  auto it = std::find_if(_rows.begin(), _rows.end(), [view](MusicListItem* row) { return row->getView() == view; });
  if (it == _rows.end() || !(*it)->getMusicNode()) return;
  MusicListItem* tapped = *it;
  const MusicNode::Ptr node = tapped->getMusicNode();
  const bool wasSelected = tapped->isSelected();
  engine::RefPtr<MusicListItem> held(tapped);  // the handler may redraw this list
  if (_selectHandler) _selectHandler(node->getPath(), wasSelected);
  for (MusicListItem* row : _rows) row->setSelected(row == tapped);
}

void MusicListItemManager::refresh() {
  _folder = nullptr;
  _shownChildren.clear();
  emptyRows();
  _rowCount = 0;
}
