// CommonWidgets.cpp: Common's helpers that fill layout nodes: thumbnails, titles,
// difficulty badges, digit numbers, rank badges and skin part thumbnails.
#include "scenes/Common.h"

#include "base/Sprite.h"
#include "data/ArtistInfo.h"
#include "data/MusicInfo.h"
#include "library/LocalCatalogue.h"
#include "platform/Utils.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

#include <array>
#include <filesystem>

namespace {

// Image views, sprites and plain nodes all show a picture through their look.
void showPicture(engine::Node* node, const std::string& picture) {
  if (!node) return;
  // The concrete widget types are tried first because each has its own way to load a picture; any
  // other node gets a picture look.
  if (auto* image = dynamic_cast<engine::ImageView*>(node)) {
    image->loadTexture(picture);
  } else if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
    sprite->setTexture(picture);
  } else {
    engine::Look look;
    look.kind = engine::Look::Kind::Picture;
    look.picture = picture;
    node->setLook(look);
  }
}

void setText(engine::Node* node, const std::string& text) {
  // The cast gives null for a missing child as well as for one that isn't a text, so callers can
  // pass a lookup result unchecked.
  if (auto* label = dynamic_cast<engine::Text*>(node)) label->setString(text);
}

engine::Text* textChild(engine::Node* node, const char* name) {
  return node ? node->getChildByName<engine::Text>(name) : nullptr;
}

// A catalogue name that would leave the asset directory shows the placeholder instead.
std::string assetImage(const char* folder, const std::string& hash) {
  // The folder must bring its own slash: "music-image/" and "ab" give "music-image/ab.jpg".
  const std::string path = std::string(folder) + hash + ".jpg";
  return Utils::isSafeAssetPath(path) ? Utils::getAssetFileName(path) : "resources/img_music.png";
}

// The index is the power of ten: entry 3, "num00001000", is the thousands slot. setNumber derives
// place values from this order.
constexpr std::array<const char*, 8> kDigitSlots = {"num00000001", "num00000010", "num00000100", "num00001000",
                                                    "num00010000", "num00100000", "num01000000", "num10000000"};
// Ordered from easiest to hardest; setDifficulty picks by index.
constexpr std::array<const char*, 6> kDifficultyBadges = {"diff_easy",    "diff_normal", "diff_hard",
                                                          "diff_extream", "diff_hell",   "diff_god"};
// The index is compared with the numeric value of CLEAR_RANK in setRank, so the two orders must
// change together.
constexpr std::array<const char*, 10> kRankBadges = {"NO", "f", "e", "d", "c", "b", "a", "s", "ss", "sss"};

}  // namespace

void Common::setupThumbnailMusic(engine::Node* node, int musicId) {
  const music_info_t* music = MusicInfo::getInstance()->getInfo(musicId);
  if (!node || !music) return;
  const artist_info_t* artist = ArtistInfo::getInstance()->getInfo(music->user_id);
  // The artist has to be known even when the music has a jacket of its own.
  if (!artist) return;
  std::string picture = "resources/img_music.png";
  std::error_code ec;
  // With the error_code overload a file system error counts as "no file" instead of throwing. A
  // picture file that is named but absent falls through to the choices below.
  if (!music->image_file.empty() && std::filesystem::is_regular_file(music->image_file, ec)) {
    picture = music->image_file;  // a local music's jacket
  } else if (!music->hash_image.empty()) {
    // Once hash_image is set the choice ends here: a name that fails the path check gives the
    // placeholder, not the artist picture.
    picture = assetImage("music-image/", music->hash_image);
  } else if (const std::string local = library::LocalCatalogue::artistPicture(*artist); !local.empty()) {
    picture = local;
  } else if (!artist->hash_image.empty()) {
    picture = assetImage("artist-image/", artist->hash_image);
  }
  showPicture(node->getChildByName("imgThumbnail"), picture);
}

void Common::setupThumbnailArtist(engine::Node* node, int artistId) {
  const artist_info_t* artist = ArtistInfo::getInstance()->getInfo(artistId);
  if (!node || !artist) return;
  std::string picture = library::LocalCatalogue::artistPicture(*artist);  // a local artist's, drawn once
  // An empty result means there is no local picture, and the asset named by the artist's hash is
  // tried next.
  if (picture.empty()) {
    picture = artist->hash_image.empty() ? "img_music.png" : assetImage("artist-image/", artist->hash_image);
  }
  showPicture(node->getChildByName("imgThumbnail"), picture);
}

void Common::setupThumbnailFolder(engine::Node* node) {
  if (node) showPicture(node->getChildByName("imgThumbnail"), "img_folder.png");
}

void Common::setBpm(engine::Node* node, const std::string& bpm) {
  if (node) setText(node->getChildByName("txtBpm"), bpm);
}

void Common::setupMusicInfo(engine::Node* node, int musicId) {
  const music_info_t* music = MusicInfo::getInstance()->getInfo(musicId);
  if (!node || !music) return;
  if (engine::Text* artist = textChild(node, "txtArtist")) artist->setString(music->artist_name);
  engine::Text* title = textChild(node, "txtMusic");
  if (!title) title = textChild(node, "txtTitle");
  if (title) title->setString(music->title);
}

void Common::setupMusicTitle(engine::Node* node, int musicId) {
  const music_info_t* music = MusicInfo::getInstance()->getInfo(musicId);
  if (!node || !music) return;
  if (engine::Text* title = textChild(node, "txtMusic")) {
    title->setString(music->title);
    // Applied after the string is set, so the limit works on the title now shown and not on the
    // one before.
    Utils::setTextLimitWidth(title, MUSIC_TITLE_WIDTH);
  }
  if (engine::Text* artist = textChild(node, "txtArtist")) {
    artist->setString(music->artist_name);
    Utils::setTextLimitWidth(artist, MUSIC_TITLE_WIDTH);
  }
}

void Common::setDifficulty(engine::Node* node, int level) {
  if (!node) return;
  setText(node->getChildByName("txt_level"), std::to_string(level));
  // Each badge covers three levels up to 15: level 7 fails the first two tests and passes level <=
  // 9, giving index 2, "diff_hard". Levels of 16 and above get "diff_god"; 0 and below count as
  // easy.
  size_t shown = level <= 3 ? 0 : level <= 6 ? 1 : level <= 9 ? 2 : level <= 12 ? 3 : level <= 15 ? 4 : 5;
  for (size_t i = 0; i < kDifficultyBadges.size(); ++i) {
    if (engine::Node* badge = node->getChildByName(kDifficultyBadges[i])) badge->setVisible(i == shown);
  }
}

void Common::setNumber(engine::Node* node, long long value, bool centre, float spacing) {
  if (!node) return;
  std::vector<engine::Node*> slots;
  for (const char* name : kDigitSlots) {
    if (engine::Node* slot = node->getChildByName(name)) {
      // Every slot is hidden before anything is shown, so a short number leaves no digits of a
      // longer one behind, and the return for a negative value leaves the display blank.
      slot->setVisible(false);
      slots.push_back(slot);
    }
  }
  if (value < 0) return;
  // Place values follow the slot's own name, so a layout that leaves a slot out keeps the others right.
  std::vector<engine::Node*> shown;
  for (engine::Node* slot : slots) {
    size_t j = 0;
    while (j < kDigitSlots.size() && slot->getName() != kDigitSlots[j]) ++j;
    long long place = 1;
    for (size_t k = 0; k < j; ++k) place *= 10;
    // A slot is shown when the value reaches its place. For 305 the places 1, 10 and 100 pass and
    // 1000 doesn't; the inner zero stays because 305 is at least 10. The exception lets the ones
    // slot show a plain 0.
    if (value < place && !(value == 0 && j == 0)) continue;
    slot->setVisible(true);
    // For 305 this yields 5, 0 and 3 from the ones upwards. Digits beyond the highest slot have no
    // place to appear: with all eight slots, 123456789 shows as 23456789.
    const std::string digit = "num" + std::to_string((value / place) % 10);
    // Each slot holds pictures "num0" to "num9"; the loop also hides the digit left from the
    // previous value.
    for (int d = 0; d <= 9; ++d) {
      const std::string name = "num" + std::to_string(d);
      if (engine::Node* image = slot->getChildByName(name)) image->setVisible(name == digit);
    }
    shown.push_back(slot);
  }
  if (!centre || shown.empty()) return;
  // The shown slots span this many gaps; half that width is taken off below to centre them on 0.
  const float b = static_cast<float>(shown.size() - 1);
  for (size_t i = 0; i < shown.size(); ++i) {
    const float n = b - static_cast<float>(i);
    // Three digits with a spacing of 20 land at 20, 0 and -20, ones first. Positions follow the
    // order among shown slots, so a slot missing from the layout leaves no gap.
    shown[i]->setPositionX(spacing * n - spacing * b / 2.0f);
  }
}

void Common::setRank(engine::Node* node, CLEAR_RANK rank) {
  if (!node) return;
  for (size_t i = 0; i < kRankBadges.size(); ++i) {
    if (engine::Node* badge = node->getChildByName(kRankBadges[i])) {
      // A rank outside the table's indexes 0 to 9 matches no badge and hides them all.
      badge->setVisible(static_cast<int>(i) == static_cast<int>(rank));
    }
  }
}

void Common::setPartsThumbnail(engine::Node* node, const std::string& image, bool selectable, bool available) {
  if (!node) return;
  showPicture(node->getChildByName("img"), image);
  if (auto* check = node->getChildByName<engine::CheckBox>("check")) {
    // Both switches are set on each call, so a thumbnail node that is filled again for another
    // part doesn't keep the earlier state.
    check->setEnabled(selectable && available);
    check->setTouchEnabled(selectable && available);
  }
  // Follows availability alone: a part that is available but not selectable has a disabled check
  // box and no "none" mark.
  if (engine::Node* none = node->getChildByName("none")) none->setVisible(!available);
}

void Common::setThemeThumbnail(engine::Node* node, const std::string& image) {
  if (!node) return;
  showPicture(node->getChildByName("img"), image);
  if (auto* check = node->getChildByName<engine::CheckBox>("check")) {
    // A theme has no locked state, so the check box is enabled and "none" hidden outright, undoing
    // what setPartsThumbnail may have set on the same node.
    check->setEnabled(true);
    check->setTouchEnabled(true);
  }
  if (engine::Node* none = node->getChildByName("none")) none->setVisible(false);
}

void Common::selectPartsThumbnail(engine::Node* node, bool selected) {
  if (!node) return;
  // Changes only the tick; whether the box can be used stays as the thumbnail setup left it.
  if (auto* check = node->getChildByName<engine::CheckBox>("check")) check->setSelected(selected);
}
