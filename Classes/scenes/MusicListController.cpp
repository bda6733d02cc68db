// MusicListController.cpp: categories, sort panel, the two lists and path navigation.
#include "scenes/MusicListController.h"

#include "base/EaseInOut.h"
#include "base/MoveTo.h"
#include "data/MusicNode.h"
#include "layout/Timeline.h"
#include "platform/GameApp.h"
#include "platform/Utils.h"
#include "scenes/MusicInformation.h"
#include "scenes/Common.h"
#include "scenes/MusicListItemManager.h"
#include "scenes/game/PlayData.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"

namespace {

// Button name (under the sort panel) and the list path it opens; the map's name order
// decides which button is active when several paths occur in the current path.
const std::pair<const char*, const char*> CATEGORY_BUTTONS[] = {
    {"btnArtist", MusicNode::KEY_ARTIST},
    {"btnFav", MusicNode::KEY_FAVORITE},
    {"btnMusic", MusicNode::KEY_NEW},
    {"sortMusic/sortMusic/btnDifficulty", MusicNode::KEY_DIFFICULTY},
    {"sortMusic/sortMusic/btnNew", MusicNode::KEY_NEW},
    {"sortMusic/sortMusic/btnTitle", MusicNode::KEY_TITLE},
};
// This key has to match its CATEGORY_BUTTONS entry, as markActiveButton looks the button up by it.
constexpr const char* MUSIC_BUTTON = "btnMusic";
// Names with this prefix are the buttons inside the sort panel. isSortButton tests for it at
// position 0 only, so "btnMusic" is not one of them.
constexpr const char* SORT_PREFIX = "sortMusic/";
constexpr float LIST_WIDTH = GameApp::DESIGN_WIDTH;  // the lists span the screen

}  // namespace

MusicListController* MusicListController::create(engine::Node* layout, MusicInformation* information) {
  auto* controller = new MusicListController();
  return engine::finishCreate(controller, controller->init(layout, information));
}

MusicListController::~MusicListController() = default;

bool MusicListController::isSortButton(const std::string& name) { return name.rfind(SORT_PREFIX, 0) == 0; }

// Order matters: both scroll views must be found before the loop that reads their sizes, and both
// managers must exist before the first setupList fills them. A missing category button is
// tolerated and stays null in _buttons, but a missing list or sort node fails the creation.
bool MusicListController::init(engine::Node* layout, MusicInformation* information) {
  if (!Node::init() || !layout) return false;
  _information = information;
  engine::Node* listNode = layout->getChildByName("listNode");
  engine::Node* sort = layout->getChildByPath("middleNode/sort");
  if (!listNode || !sort) return false;
  for (const auto& [name, path] : CATEGORY_BUTTONS)
    _buttons[name] = {sort->getChildByPath<engine::Button>(name), path};
  _highlight = sort->getChildByName("highlight");
  for (int level = 0; level < 2; ++level)
    _lists[level].scroll = listNode->getChildByName<engine::ScrollView>(level == 0 ? "list1" : "list2");
  if (!_lists[0].scroll || !_lists[1].scroll) return false;
  _listTimeline.reset(Utils::runTimeLinePaused(LIST_LAYOUT, listNode));
  _sortTimeline.reset(Utils::runTimeLinePaused(SORT_LAYOUT, sort->getChildByName("sortMusic")));

  for (list_t& list : _lists) {
    MusicListItemManager* manager = MusicListItemManager::create();
    if (!manager) return false;
    list.manager = manager;
    list.scroll->addChild(manager);
    // Both lists take the first list's height as their minimum, so a list of few rows still fills
    // the visible area.
    manager->setMinimumHeight(_lists[0].scroll->getContentSize().height);
    // A row tap arrives here with the row's state from before the tap. Thus the first tap on a
    // music selects it, and a second tap on the same row passes true and opens the detail panel.
    manager->setSelectHandler([this](const std::string& path, bool wasSelected) {
      if (_rowTapped) _rowTapped();
      setupList(path, wasSelected);
    });
    // Rows are bent by their height on the screen, so their x has to be worked out again whenever
    // the container moves.
    list.scroll->addEventListener([manager](engine::Ref*, engine::ScrollView::EventType type) {
      if (type == engine::ScrollView::EventType::CONTAINER_MOVED) manager->updatePosition();
    });
  }
  for (auto& [name, entry] : _buttons) {
    if (!entry.button) continue;
    const std::string path = entry.path;
    entry.button->addClickEventListener([this, path](engine::Ref*) { onCategoryChange(path); });
  }
  PlayData* playData = PlayData::getInstance();
  // A stored path brings the player back to the same place in the lists; the detail panel opens
  // with it only on a retry.
  if (!playData->getBrowserPath().empty())
    setupList(playData->getBrowserPath(), playData->isRetry());
  else
    onCategoryChange(MusicNode::KEY_NEW);
  scheduleUpdate();
  return true;
}

// The favourites are refreshed before setupList, because filling the list reads the folder's
// children.
void MusicListController::onCategoryChange(const std::string& path) {
  if (path == MusicNode::KEY_FAVORITE) MusicNode::updateFavoriteMusic();
  setupList(path, false);
  _lists[0].scroll->scrollToTop(SCROLL_TOP_SECONDS, true);
}

void MusicListController::fillLevel(int level, const MusicNode::Ptr& node, const std::string& selectedName) {
  const MusicNode::Ptr selected = selectedName.empty() ? nullptr : node->getNode(selectedName);
  list_t& list = _lists[level];
  // The manager must be set up first: getHeight below depends on the row count that this call
  // stores.
  const float y = list.manager->setup(node, selected);
  const engine::Size inner(LIST_WIDTH, list.manager->getHeight());
  const engine::Size current = list.scroll->getInnerContainerSize();
  if (current.width != inner.width || current.height != inner.height) list.scroll->setInnerContainerSize(inner);
  // The slide-in plays only when the second list is not out, so going from one artist to another
  // refills it in place.
  if (level > 0 && !isOpen() && _listTimeline) _listTimeline->play("open", false);
  // Scrolls towards the selected row, except when it lies within the top 390 units of the
  // container. For an inner height of 2000 the limit is 1610: a row at y 1000 moves the container
  // to 270 - 1000 - 40 = -770.
  if (selected && y < list.scroll->getInnerContainerSize().height - 180.0f - 210.0f)
    list.scroll->setInnerContainerPosition({0.0f, 270.0f - y - 40.0f});
  list.manager->updatePosition();
}

// Walks the path name by name from the root. For "artist/12/345" the first list gets the artists
// with 12 selected, the second gets the children of 12 with 345 selected, and 345, being a music,
// becomes the current music. A name that is not found ends the walk, and the levels filled so far
// stay.
void MusicListController::setupList(const std::string& path, bool openInformation) {
  _currentPath = path;
  PlayData::getInstance()->setBrowserPath(path);
  const std::vector<std::string> names = Utils::splitPath(path);
  MusicNode::Ptr previous = MusicNode::getRootNode();
  for (size_t i = 0; i < names.size() && previous; ++i) {
    const MusicNode::Ptr node = previous->getNode(names[i]);
    if (!node) break;
    if (node->getType() == MusicNode::TYPE_MUSIC) {
      PlayData::getInstance()->setMusicId(node->getValue());
      if (openInformation && _information) _information->open(node->getValue());
      Common::playIndex(node->getValue());
    } else if (i < 2) {
      // The next name in the path is the row to select on this level; the last name has none, so
      // an empty string is passed.
      fillLevel(static_cast<int>(i), node, i + 1 < names.size() ? names[i + 1] : std::string());
    }
    previous = node;
  }
  // A path of one name has nothing for the second list, which slides back if it is out.
  if (names.size() <= 1 && isOpen() && _listTimeline) _listTimeline->play("close", false);
  markActiveButton();
}

void MusicListController::markActiveButton() {
  const category_button_t* active = nullptr;
  std::string activeName;
  // The first match in name order wins: for KEY_NEW that is "btnMusic", ahead of the "btnNew" of
  // the sort panel.
  for (const auto& [name, entry] : _buttons)
    if (_currentPath.find(entry.path) != std::string::npos) {
      active = &entry;
      activeName = name;
      break;
    }
  if (!active) {  // the search list belongs to no category and has no sort
    _marked = nullptr;
    if (_highlight) _highlight->setVisible(false);
    markSortButtons(false);
    return;
  }
  if (_highlight) _highlight->setVisible(true);
  // The sort buttons are variants of the music category, so the highlight stays under the music
  // button for all of them.
  const bool musicCategory = isSortButton(activeName) || activeName == MUSIC_BUTTON;
  _marked = musicCategory ? _buttons[MUSIC_BUTTON].button : active->button;
  if (_marked && _highlight) {
    // A move still running from an earlier choice would compete with the new one for the position.
    _highlight->stopAllActions();
    _highlight->runAction(engine::EaseInOut::create(
        engine::MoveTo::create(HIGHLIGHT_SECONDS, _marked->getPosition()), HIGHLIGHT_EASE_RATE));
  }
  markSortButtons(musicCategory);
}

void MusicListController::markSortButtons(bool musicCategory) {
  if (!_sortTimeline) return;
  if (!musicCategory) {
    _sortTimeline->gotoFrameAndPause(0);
    return;
  }
  // Frame 0 at rest is the closed state, so changing the sort order while the panel is out does
  // not replay the opening.
  if (_sortTimeline->getCurrentFrame() == 0 && !_sortTimeline->isPlaying()) _sortTimeline->play("open", false);
  for (auto& [name, entry] : _buttons) {
    if (!isSortButton(name) || !entry.button) continue;
    const bool current = _currentPath.find(entry.path) != std::string::npos;
    // The sort order in use cannot be pressed again; its white title shows that it is the current
    // one.
    entry.button->setEnabled(!current);
    entry.button->setTitleColor(current ? engine::Color3B::WHITE : engine::Color3B::BLACK);
  }
}

// A music is not a level of its own, so it is dropped together with its folder: "artist/12/345"
// goes to "artist", as does "artist/12". "new/345" leaves no names and returns false.
bool MusicListController::back() {
  const std::vector<std::string> names = Utils::splitPath(_currentPath);
  const MusicNode::Ptr node = MusicNode::getRootNode() ? MusicNode::getRootNode()->getNode(_currentPath) : nullptr;
  const int count = static_cast<int>(names.size());
  const int n = node && node->getType() == MusicNode::TYPE_MUSIC ? count - 2 : count - 1;
  if (n <= 0) return false;
  std::string path;
  for (int i = 0; i < n; ++i) path += (i ? "/" : "") + names[i];
  setupList(path, false);
  return true;
}

bool MusicListController::isOpen() const {
  if (!_listTimeline || !_listTimeline->isAnimationInfoExists("open")) return false;
  const engine::AnimationInfo open = _listTimeline->getAnimationInfo("open");
  const int frame = _listTimeline->getCurrentFrame();
  // The start frame still counts as closed. With "open" on frames 10 to 30, frame 10 is closed and
  // 11 to 30 are open, so the list counts as out while it is still sliding in.
  return frame > open.startIndex && frame <= open.endIndex;
}
