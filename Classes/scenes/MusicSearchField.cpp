// MusicSearchField.cpp: the search field's typing, its keys and the lists it switches.
#include "scenes/MusicSearchField.h"

#include "data/MusicNode.h"
#include "data/MusicSearch.h"
#include "data/TextFolding.h"
#include "platform/Utils.h"
#include "scenes/MusicListController.h"
#include "scenes/game/PlayData.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

// Turns typing into list switches: an edit stores the query in PlayData, runs MusicSearch and
// points the list at the results, while a query that folds to nothing puts the remembered path
// back. init binds the layout's widgets, and onQueryChanged does the switching for typing, the
// clear button and clearAndLeave alike. The per-frame update searches again when the tree has no
// search folder. Query and return path live in PlayData, so a new instance can pick them up.
MusicSearchField* MusicSearchField::create(engine::Node* layout, MusicListController* list) {
  auto* field = new MusicSearchField();
  return engine::finishCreate(field, field->init(layout, list));
}

bool MusicSearchField::isSearchPath(const std::string& path) {
  const std::vector<std::string> names = Utils::splitPath(path);
  return !names.empty() && names.front() == MusicSearch::KEY_SEARCH;
}

bool MusicSearchField::init(engine::Node* layout, MusicListController* list) {
  if (!Node::init() || !layout || !list) return false;
  _list = list;
  _field = layout->getChildByPath<engine::TextField>(FIELD_PATH);
  _clear = layout->getChildByPath<engine::Widget>(CLEAR_PATH);
  _focusLine = layout->getChildByPath(FOCUS_PATH);
  // Without the field the node is still created, but it gets no listener and no update, which is
  // why the public methods test _field.
  if (!_field) return true;
  PlayData* play = PlayData::getInstance();
  if (isSearchPath(play->getBrowserPath())) {  // back from a play started from the results
    _field->setString(play->getSearchQuery());
    researchIfTreeChanged();
  } else {
    play->setSearchQuery("");
    play->setSearchReturnPath("");
  }
  _field->addEventListener([this](engine::Ref*, engine::TextField::EventType type) {
    if (type == engine::TextField::EventType::INSERT_TEXT || type == engine::TextField::EventType::DELETE_BACKWARD) {
      onQueryChanged();
      return;
    }
    if (type == engine::TextField::EventType::ATTACH_WITH_IME) MusicSearch::getInstance()->prepare();
    showMarks();
  });
  if (_clear)
    _clear->addClickEventListener([this](engine::Ref*) {
      _field->setString("");
      onQueryChanged();
    });
  // A tapped row ends the typing, as a phone's keyboard would close over the list.
  _list->setRowTapHandler([this] { leave(); });
  showMarks();
  scheduleUpdate();
  return true;
}

void MusicSearchField::update(float) { researchIfTreeChanged(); }

void MusicSearchField::researchIfTreeChanged() {
  const MusicNode::Ptr root = MusicNode::getRootNode();
  const PlayData* play = PlayData::getInstance();
  // Finding the search folder under the root is what keeps the per-frame call from searching again
  // each frame.
  if (!root || root->getNode(MusicSearch::KEY_SEARCH) || !isSearchPath(play->getBrowserPath())) return;
  MusicSearch::getInstance()->search(play->getSearchQuery());
  _list->setupList(play->getBrowserPath(), false);
}

void MusicSearchField::focus() {
  if (_field) _field->attachWithIME();
}

void MusicSearchField::leave() {
  if (_field) _field->detachWithIME();
}

void MusicSearchField::clearAndLeave() {
  if (!_field) return;
  if (!_field->getString().empty()) {
    _field->setString("");
    onQueryChanged();
  }
  leave();
}

bool MusicSearchField::isFocused() const { return _field && _field->isAttached(); }

void MusicSearchField::showMarks() {
  if (_clear) _clear->setVisible(_field && !_field->getString().empty());
  if (_focusLine) _focusLine->setVisible(isFocused());
}

void MusicSearchField::onQueryChanged() {
  PlayData* play = PlayData::getInstance();
  const std::string query = _field->getString();
  play->setSearchQuery(query);
  showMarks();
  // Asked before any setupList call below, because that call changes the current path.
  const bool showing = isSearchPath(_list->getCurrentPath());
  if (TextFolding::fold(query).empty()) {
    if (!showing) return;
    std::string back = play->getSearchReturnPath();
    // A search path is no place to return to, as it would show the results again; KEY_NEW also
    // keeps back non-empty for the front() call below.
    if (back.empty() || isSearchPath(back)) back = MusicNode::KEY_NEW;
    play->setSearchReturnPath("");
    if (Utils::splitPath(back).front() == MusicNode::KEY_FAVORITE) MusicNode::updateFavoriteMusic();
    _list->setupList(back, false);
    return;
  }
  // Saved only on the way into the results: typing "a" then "ab" from list X stores X at "a" and
  // leaves it alone at "ab".
  if (!showing) play->setSearchReturnPath(_list->getCurrentPath());
  MusicSearch::getInstance()->search(query);
  _list->setupList(MusicSearch::KEY_SEARCH, false);
  _list->getScrollView(0)->jumpToTop();
}
