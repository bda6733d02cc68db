// MusicListItem.cpp: a music list row and the filling of its view.
#include "scenes/MusicListItem.h"

#include "data/ArtistInfo.h"
#include "data/FavoriteMusic.h"
#include "data/MusicInfo.h"
#include "data/PlayerData.h"
#include "library/LocalLibrary.h"
#include "platform/GameApp.h"
#include "platform/Utils.h"
#include "scenes/Common.h"
#include "ui/CheckBox.h"
#include "ui/Text.h"

#include <cmath>
#include <cstdio>

namespace {

// The position is the clear_rank value that showRank compares with: 0 shows "NO" and 9 shows
// "sss". The order must not change, and the loop there counts on ten names.
constexpr const char* RANK_NAMES[] = {"NO", "f", "e", "d", "c", "b", "a", "s", "ss", "sss"};

// The width limit is applied after the text, since it has to fit the new string. A missing part or
// label is skipped.
void setLabel(engine::Node* part, const char* name, const std::string& text) {
  if (!part) return;
  if (auto* label = part->getChildByName<engine::Text>(name)) {
    label->setString(text);
    Utils::setTextLimitWidth(label, MusicListItem::TEXT_LIMIT_WIDTH);
  }
}

// Counts the direct children only; a null node gives "0曲".
std::string countText(const MusicNode::Ptr& node) {
  char text[64];
  std::snprintf(text, sizeof text, "%lu曲", static_cast<unsigned long>(node ? node->getChildren().size() : 0));
  return text;
}

// Measures in both directions, so a sideways drag counts too. A move of 6 by 8 gives 10, which
// already reaches FAV_DRAG_LIMIT and is taken as a scroll.
float distance(const engine::Vec2& a, const engine::Vec2& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// The new item is autoreleased, so a caller that wants to keep it must take its own reference.
MusicListItem* MusicListItem::create() {
  auto* item = new MusicListItem();
  if (!item->init()) {
    delete item;
    return nullptr;
  }
  item->autorelease();
  return item;
}

// Only stores the node. A view already held is not refilled, so the row must give its view back
// before it gets another node.
void MusicListItem::setup(const MusicNode::Ptr& node) { _node = node; }

// The state is kept even without a view, and appear puts it on the view later. Both parts are
// marked because only one of them is shown, depending on the node's type.
void MusicListItem::setSelected(bool selected) {
  _selected = selected;
  if (!_view) return;
  for (engine::Node* part : {_music, _folder})
    if (part)
      if (engine::Node* mark = part->getChildByName("listening")) mark->setVisible(selected);
}

// The view may come from another row with that row's contents, so both parts are hidden first and
// only the one for this node's type is filled and shown. The view itself stays hidden here; the
// manager's lend makes it visible.
void MusicListItem::appear(engine::Node* view) {
  if (_view || !view || !_node) return;
  _view = view;
  _view->setVisible(false);
  addChild(_view);
  _music = _view->getChildByName("music");
  _folder = _view->getChildByName("folder");
  if (_music) _music->setVisible(false);
  if (_folder) _folder->setVisible(false);
  // Needs _music and _folder to be set, and clears a "listening" mark left by the view's previous
  // row.
  setSelected(_selected);
  switch (_node->getType()) {
    case MusicNode::TYPE_ARTIST:
      setupForArtist(_folder, _node->getValue());
      if (_folder) _folder->setVisible(true);
      break;
    case MusicNode::TYPE_FOLDER:
      setupForFolder(_folder, _node->getName());
      if (_folder) _folder->setVisible(true);
      break;
    case MusicNode::TYPE_MUSIC:
      setupForMusic(_music, _node->getValue());
      if (_music) _music->setVisible(true);
      break;
  }
}

// Hiding and detaching are both needed: freeView hands out only views that are invisible and have
// no parent.
void MusicListItem::disappear() {
  if (!_view) return;
  _view->setVisible(false);
  removeChild(_view, false);  // the pool keeps its reference
  _view = nullptr;
  _music = nullptr;
  _folder = nullptr;
}

// A parabola in the screen height: x is 210 at the bottom, height / 6 + 210 halfway up and height
// / 1.5 + 210 at the top. Because of the square, rows below the bottom edge bend to the right
// again.
float MusicListItem::curveX(float screenY) {
  constexpr double height = GameApp::DESIGN_HEIGHT;
  const double ratio = static_cast<double>(screenY) / height;
  const float q = static_cast<float>(ratio * ratio);
  return static_cast<float>(static_cast<double>(q) * height / 1.5 + 210.0);
}

// Only x changes, so repeated calls do not make the row drift. Without a parent the row's own y
// stands in for its screen height.
void MusicListItem::updatePosition() {
  const float screenY = getParent() ? getParent()->convertToWorldSpace(getPosition()).y : getPositionY();
  setPosition(curveX(screenY), getPositionY());
}

// Refreshes the mark without refilling the row. Rows with no view return at once, as appear reads
// the current state when they get one.
void MusicListItem::updateView() {
  if (!_view || !_music || !_node || _node->getType() != MusicNode::TYPE_MUSIC) return;
  if (auto* fav = _music->getChildByName<engine::CheckBox>("fav"))
    fav->setSelected(FavoriteMusic::getInstance()->isFavoriteMusic(_node->getValue()));
}

void MusicListItem::setTitle(engine::Node* part, const std::string& text) { setLabel(part, "txtTitle", text); }

void MusicListItem::setSubTitle(engine::Node* part, const std::string& text) { setLabel(part, "txtSubtitle", text); }

void MusicListItem::showRank(engine::Node* ranks, int rank) {
  if (!ranks) return;
  for (int i = 0; i < 10; ++i)
    if (engine::Node* badge = ranks->getChildByName(RANK_NAMES[i])) badge->setVisible(i == rank);
}

void MusicListItem::setupForMusic(engine::Node* part, int musicId) {
  const music_info_t* music = MusicInfo::getInstance()->getInfo(musicId);
  if (!part || !music) return;
  setTitle(part, music->title);
  setSubTitle(part, music->artist_name);
  if (auto* fav = part->getChildByName<engine::CheckBox>("fav")) {
    fav->setSelected(FavoriteMusic::getInstance()->isFavoriteMusic(musicId));
    // The box has already flipped when the event comes. After a drag it is turned back and nothing
    // is stored: an empty box dragged over by 30 units reports SELECTED and is set to unselected
    // again.
    fav->addEventListener([fav, musicId](engine::Ref*, engine::CheckBox::EventType type) {
      const bool checked = type == engine::CheckBox::EventType::SELECTED;
      if (distance(fav->getTouchBeganPosition(), fav->getTouchEndPosition()) < FAV_DRAG_LIMIT)
        FavoriteMusic::getInstance()->setFavoriteMusic(musicId, checked);
      else
        fav->setSelected(!checked);  // the finger was scrolling the list
    });
  }
  Common::setupThumbnailMusic(part->getChildByName("image"), musicId);
  const play_result_t normal = PlayerData::getInstance()->getPlayResult(musicId, DIFFICULTY_NORMAL);
  const play_result_t hard = PlayerData::getInstance()->getPlayResult(musicId, DIFFICULTY_HARD);
  // The badge without a suffix belongs to the hard difficulty, the one ending in "_normal" to the
  // normal one.
  showRank(part->getChildByName("ic_comp_rank"), hard.clear_rank);
  showRank(part->getChildByName("ic_comp_rank_normal"), normal.clear_rank);
  if (engine::Node* mark = part->getChildByPath("ic_comp_fullcombo/normal")) mark->setVisible(normal.combo_grade != 0);
  if (engine::Node* mark = part->getChildByPath("ic_comp_fullcombo/hard")) mark->setVisible(hard.combo_grade != 0);
  Common::setDifficulty(part->getChildByPath("diff/normal"), music->level_normal);
  Common::setDifficulty(part->getChildByPath("diff/hard"), music->level_hard);
  // Set in both directions, as a borrowed view may still show the tag of a local music.
  if (engine::Node* tag = part->getChildByName("local")) tag->setVisible(library::LocalLibrary::isLocalId(musicId));
}

// An unknown artist gets an empty title, but the count still comes from the node. The index text
// is cleared because folder rows use the same part and write their name there.
void MusicListItem::setupForArtist(engine::Node* part, int artistId) {
  if (!part) return;
  const artist_info_t* artist = ArtistInfo::getInstance()->getInfo(artistId);
  setTitle(part, artist ? artist->artist_name : std::string());
  if (auto* index = part->getChildByName<engine::Text>("index")) index->setString("");
  setSubTitle(part, countText(_node));
  Common::setupThumbnailArtist(part->getChildByName("image"), artistId);
}

// The reverse of an artist row: the name goes into the index text and the title is emptied.
void MusicListItem::setupForFolder(engine::Node* part, const std::string& name) {
  if (!part) return;
  if (auto* index = part->getChildByName<engine::Text>("index")) index->setString(name);
  setTitle(part, "");
  setSubTitle(part, countText(_node));
  Common::setupThumbnailFolder(part->getChildByName("image"));
}
