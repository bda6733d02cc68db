// MusicInformation.cpp: the detail panel and its introduction pop-over.
#include "scenes/MusicInformation.h"

#include "data/ArtistInfo.h"
#include "data/FavoriteMusic.h"
#include "data/MusicInfo.h"
#include "data/PlayerData.h"
#include "data/PlayerSettings.h"
#include "layout/Timeline.h"
#include "library/LocalCatalogue.h"
#include "platform/UrlOpener.h"
#include "platform/Utils.h"
#include "scenes/Common.h"
#include "scenes/CommonDialog.h"
#include "scenes/LibraryRefresh.h"
#include "scenes/SelectScene.h"
#include "scenes/SelectSceneController.h"
#include "scenes/game/PlayData.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <algorithm>

namespace {

// Drives the detail panel that already lies in the select screen's layout: init() looks up its
// nodes and timelines, and open() fills them for one music and wires the buttons to that id. The
// chosen music and difficulty live in PlayData, shared with the play, and updateUI() redraws from
// there after each change. Favourites, the music's offset and a removal take effect at once
// through their own stores. One pop-over serves both the music's and the artist's introduction,
// refilled before it opens, and back() closes the layers from the top down.
engine::Widget* widgetAt(engine::Node* root, const char* path) {
  return root ? root->getChildByPath<engine::Widget>(path) : nullptr;
}

// A path that names no widget is passed over, so a layout may lack a button. The action is kept by
// the listener and must capture by value whatever belongs to the call.
void onClick(engine::Node* root, const char* path, std::function<void()> action) {
  if (engine::Widget* widget = widgetAt(root, path))
    widget->addClickEventListener([action = std::move(action)](engine::Ref*) { action(); });
}

// The width limit is applied again after each new string, as titles differ in length.
void setLimitedText(engine::Node* root, const char* name, const std::string& text, float width) {
  if (auto* label = root ? root->getChildByName<engine::Text>(name) : nullptr) {
    label->setString(text);
    Utils::setTextLimitWidth(label, width);
  }
}

}  // namespace

MusicInformation* MusicInformation::create() {
  auto* information = new MusicInformation();
  return engine::finishCreate(information, information->init());
}

MusicInformation::~MusicInformation() = default;

// Needs a live SelectScene whose layout holds frontNode/musicDetail; without them it fails. Later
// methods therefore use _detail unchecked, while the timelines and the other nodes may be null.
bool MusicInformation::init() {
  if (!Node::init()) return false;
  _scene = SelectScene::s_instance;
  _musicId = -1;
  _opened = false;
  engine::Node* layout = _scene ? _scene->getLayout() : nullptr;
  _front = layout ? layout->getChildByName("frontNode") : nullptr;
  _detail = _front ? _front->getChildByName("musicDetail") : nullptr;
  if (!_detail) return false;
  _detail->setAnchorPoint({0.5f, 0.5f});
  _popover = _detail->getChildByName("popover");
  _rank = _detail->getChildByName("rank");
  _score = _detail->getChildByName("score");
  // A tap on the blocker goes through the controller's back(), not straight to this panel's. The
  // controller is looked up at the click, so it need not exist yet during init().
  onClick(_front, "blocker", [this] {
    if (_scene && _scene->getController()) _scene->getController()->back();
  });
  _frontTimeline.reset(Utils::runTimeLinePaused(FRONT_LAYOUT, _front));
  _popoverTimeline.reset(Utils::runTimeLinePaused(POPOVER_LAYOUT, _popover));
  _difficultyTimeline.reset(Utils::runTimeLinePaused(DIFFICULTY_LAYOUT, _detail->getChildByName("difficulty")));
  if (_difficultyTimeline) _difficultyTimeline->gotoFrameAndPlay(0, true);
  scheduleUpdate();
  return true;
}

void MusicInformation::open(int musicId) {
  // Set before the helpers below, since setupMusicOffset(), wireButtons() and updateUI() read the
  // id from here.
  _musicId = musicId;
  PlayData::getInstance()->setMusicId(musicId);
  const music_info_t* music = MusicInfo::getInstance()->getInfo(musicId);
  _opened = true;
  if (_frontTimeline) _frontTimeline->play("open", false);
  setLimitedText(_detail, "txtArtistNormal", music ? music->artist_name : "", TITLE_LIMIT_WIDTH);
  setLimitedText(_detail, "txtTitleNormal", music ? music->title : "", TITLE_LIMIT_WIDTH);
  if (engine::Node* badge = _detail->getChildByName("new")) badge->setVisible(false);
  // The id alone tells a library music from a server one; only the former shows the tag and the
  // remove button.
  const bool local = library::LocalLibrary::isLocalId(musicId);
  if (engine::Node* tag = _detail->getChildByName("local")) tag->setVisible(local);
  if (engine::Node* remove = _detail->getChildByName("btnRemove")) remove->setVisible(local);
  Common::setupThumbnailMusic(_detail->getChildByName("image"), musicId);
  if (auto* fav = _detail->getChildByName<engine::CheckBox>("fav")) {
    fav->setSelected(FavoriteMusic::getInstance()->isFavoriteMusic(musicId));
    // The id is captured by value, so the mark goes to the music this box was set up for.
    fav->addEventListener([musicId](engine::Ref*, engine::CheckBox::EventType type) {
      FavoriteMusic::getInstance()->setFavoriteMusic(musicId, type == engine::CheckBox::EventType::SELECTED);
    });
  }
  wireButtons();
  setupMusicOffset();
  updatePlayResult(musicId);
  updateUI();
}

// The music's own offset, stored when a press or drag of its adjuster ends (as the
// favourite mark, at once: the panel has no save step).
void MusicInformation::setupMusicOffset() {
  engine::Node* adjustment = _detail->getChildByName(MUSIC_OFFSET);
  if (!adjustment) return;
  const int musicId = _musicId;
  using Type = engine::Widget::TouchEventType;
  auto store = [musicId](engine::Node* node, Type type) {
    // Values passed through during a press or drag are not stored. A cancelled touch counts as an
    // end, because the adjuster already shows the new value.
    if (type == Type::ENDED || type == Type::CANCELLED)
      PlayerSettings::getInstance()->setMusicOffset(musicId, Common::getAdjustmentValue(node));
  };
  Common::setupAdjustment(adjustment, PlayerSettings::getInstance()->getMusicOffset(musicId), PlayerSettings::OFFSET_MIN,
                          PlayerSettings::OFFSET_MAX, store);
  // Buttons and drag share the same range and the same store, so both ways of adjusting end in the
  // same setting.
  Common::setupAdjustmentDrag(adjustment, PlayerSettings::OFFSET_MIN, PlayerSettings::OFFSET_MAX, store);
}

// Called at each open(), so that the closures carry the id of the music now shown.
void MusicInformation::wireButtons() {
  const int musicId = _musicId;
  onClick(_popover, "window/btnClose", [this] {
    if (_popoverTimeline) _popoverTimeline->play("close", false);
  });
  onClick(_detail, "btnInfo", [this, musicId] {
    setupPopupForMusicInfo(_popover, musicId);
    if (_popoverTimeline) _popoverTimeline->play("open", false);
  });
  onClick(_detail, "btnArtist", [this, musicId] {
    const music_info_t* music = MusicInfo::getInstance()->getInfo(musicId);
    // An unknown music asks for artist 0; an id without an artist gives a pop-over with no text
    // and no link buttons.
    setupPopupForArtistInfo(_popover, music ? music->user_id : 0);
    if (_popoverTimeline) _popoverTimeline->play("open", false);
  });
  // Only the button of the current difficulty is visible, and a click on it switches to the other.
  // On hard, "difficulty/hard" shows; clicking it stores normal, and updateUI() hides it and shows
  // "difficulty/normal".
  onClick(_detail, "difficulty/hard", [this] {
    PlayData::getInstance()->setDifficulty(DIFFICULTY_NORMAL);
    updateUI();
  });
  onClick(_detail, "difficulty/normal", [this] {
    PlayData::getInstance()->setDifficulty(DIFFICULTY_HARD);
    updateUI();
  });
  onClick(_detail, "btnPlay", [this] {
    if (_scene) _scene->onPlayButton();
  });
  onClick(_detail, "btnRemove", [this, musicId] { confirmRemove(musicId); });
}

void MusicInformation::confirmRemove(int musicId) {
  const music_info_t* music = MusicInfo::getInstance()->getInfo(musicId);
  const std::string question = "「" + (music ? music->title : std::string()) + "」" + REMOVE_QUESTION;
  // Only BUTTON_01 removes; any other result leaves the music and the panel as they are.
  CommonDialog::open(_scene, CommonDialog::DOUBLE, REMOVE_TITLE, question, [this, musicId](CommonDialog::RESULT result) {
    if (result == CommonDialog::BUTTON_01) removeMusic(musicId);
  });
}

void MusicInformation::removeMusic(int musicId) {
  // Removal comes first: a failure leaves the panel open and the lists untouched, and after a
  // success the rebuild below no longer finds the music.
  if (!library::LocalCatalogue::getInstance()->remove(musicId)) {
    CommonDialog::open(_scene, CommonDialog::SINGLE, REMOVE_TITLE, REMOVE_FAILED, nullptr);
    return;
  }
  close();
  LibraryRefresh::apply();  // the lists show the tree without it
}

void MusicInformation::updateUI() {
  const DIFFICULTY difficulty = PlayData::getInstance()->getDifficulty();
  updatePlayResult(_musicId);
  if (engine::Node* hard = _detail->getChildByPath("difficulty/hard")) hard->setVisible(difficulty == DIFFICULTY_HARD);
  if (engine::Node* normal = _detail->getChildByPath("difficulty/normal"))
    normal->setVisible(difficulty == DIFFICULTY_NORMAL);
  const music_info_t* music = MusicInfo::getInstance()->getInfo(_musicId);
  if (!music) return;
  Common::setDifficulty(_detail->getChildByPath("difficulty/diff"),
                               difficulty == DIFFICULTY_NORMAL ? music->level_normal : music->level_hard);
  Common::setBpm(_detail->getChildByName("bpm"), music->bpm);
}

// The difficulty is read from PlayData, so a change must be stored there before this is called.
void MusicInformation::updatePlayResult(int musicId) {
  const play_result_t result = PlayerData::getInstance()->getPlayResult(musicId, PlayData::getInstance()->getDifficulty());
  Common::setRank(_rank, static_cast<CLEAR_RANK>(result.clear_rank));
  Common::setNumber(_score, result.score, false, 0.0f);
}

void MusicInformation::close() {
  _opened = false;
  if (_frontTimeline) _frontTimeline->play("close", false);
}

// Closes one layer per call and returns whether there was one. With the pop-over open, the first
// call closes it, the second closes the panel, and the third returns false, leaving the step back
// to the caller. The pop-over has no flag of its own: its timeline's place within "open" decides.
bool MusicInformation::back() {
  if (Utils::isBetweenAnimation(_popoverTimeline.get(), "open")) {
    _popoverTimeline->play("close", false);
    return true;
  }
  if (_opened) {
    close();
    return true;
  }
  return false;
}

void MusicInformation::setupPopupForMusicInfo(engine::Node* popover, int musicId) {
  const music_info_t* music = MusicInfo::getInstance()->getInfo(musicId);
  // A music has no links of its own here; the empty addresses hide both link buttons.
  setupPopupForCommon(popover, true, musicId, music ? music->comment : "", "", "");
}

void MusicInformation::setupPopupForArtistInfo(engine::Node* popover, int artistId) {
  const artist_info_t* artist = ArtistInfo::getInstance()->getInfo(artistId);
  if (!artist) {
    setupPopupForCommon(popover, false, artistId, "", "", "");
    return;
  }
  setupPopupForCommon(popover, false, artistId, artist->introduce, artist->website_url, artist->sns_url);
}

// Matches the word anywhere in the address, in lower case only, with twitter tried first; anything
// else, an empty address included, gets the general picture.
std::string MusicInformation::snsButtonPicture(const std::string& snsUrl) {
  if (snsUrl.find("twitter") != std::string::npos) return "resources/btn_sns_twitter.png";
  if (snsUrl.find("facebook") != std::string::npos) return "resources/btn_sns_facebook.png";
  return "resources/btn_sns.png";
}

// Sets every part on each call, since the same pop-over was perhaps last filled for another music
// or artist and would otherwise keep its text or links.
void MusicInformation::setupPopupForCommon(engine::Node* popover, bool isMusic, int id, const std::string& text,
                                           const std::string& websiteUrl, const std::string& snsUrl) {
  if (!popover) return;
  if (auto* title = popover->getChildByPath<engine::Text>("window/txtTitle"))
    title->setString(isMusic ? "楽曲紹介" : "アーティスト情報");
  if (isMusic)
    Common::setupThumbnailMusic(popover->getChildByName("image"), id);
  else
    Common::setupThumbnailArtist(popover->getChildByName("image"), id);
  auto* scroll = popover->getChildByPath<engine::ScrollView>("window/scroll");
  auto* comment = scroll ? scroll->getChildByName<engine::Text>("txtComment") : nullptr;
  if (scroll && comment) {
    const engine::Size view = scroll->getContentSize();
    comment->ignoreContentAdaptWithSize(false);
    // The area is ten views high, giving a long text room before its height is measured below.
    comment->setTextAreaSize({view.width, view.height * 10.0f});
    comment->setString(text);
    const float textHeight = comment->getAutoRenderSize().height;
    comment->setAnchorPoint({0.0f, 1.0f});
    scroll->jumpToTop();
    // The inner container is at least three views high: a view of 200 with a text of 120 gives
    // 600, with a text of 500 it gives 1500.
    const float height = 3.0f * std::max(view.height, textHeight);
    scroll->setInnerContainerSize({view.width, height});
    // With the anchor at the top left, y = height puts the first line at the container's upper
    // edge.
    comment->setPosition(0.0f, height);
  }
  auto* website = popover->getChildByPath<engine::Button>("window/btnWebsite");
  if (website) {
    website->setVisible(!websiteUrl.empty());
    // The address is copied into the listener, because the parameter is a reference that may be
    // gone by the time of the click.
    website->addClickEventListener([websiteUrl](engine::Ref*) { engine::UrlOpener::openUrl(websiteUrl); });
  }
  auto* sns = popover->getChildByPath<engine::Button>("window/btnSns");
  if (sns) {
    sns->setVisible(!snsUrl.empty());
    const std::string picture = snsButtonPicture(snsUrl);
    // All three button states get the same picture, so none keeps the one chosen for an earlier
    // address.
    sns->loadTextureNormal(picture);
    sns->loadTexturePressed(picture);
    sns->loadTextureDisabled(picture);
    sns->addClickEventListener([snsUrl](engine::Ref*) { engine::UrlOpener::openUrl(snsUrl); });
  }
}
