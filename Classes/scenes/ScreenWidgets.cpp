// ScreenWidgets.cpp: stand-in widget helpers, dialog and preview for the screens.
#include "scenes/ScreenWidgets.h"

#include "base/MainThreadQueue.h"
#include "base/Node.h"
#include "data/ArtistInfo.h"
#include "data/MusicInfo.h"
#include "platform/Utils.h"
#include "sound/SoundManager.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

#include <cstdlib>
#include <vector>

namespace {

// Finds named children of a layout node and shows, hides or rewrites them, so that different
// screens can share the same small controls. No state is kept outside the nodes: an adjuster's
// value is the text of its "txtValue", and a selector's value is the tag of its visible label.
// Button handlers change that state through the same setters the screens use and then report to
// the callback. Missing children are mostly skipped without notice. The dialog alone is built
// wholly in code, and it removes itself after an answer.
constexpr const char* RANK_NAMES[] = {"NO", "f", "e", "d", "c", "b", "a", "s", "ss", "sss"};
// Indexed by the badge number worked out in setDifficulty. The strings are node names to look up,
// so their spelling has to match the layouts.
constexpr const char* DIFFICULTY_BADGES[] = {"diff_easy", "diff_normal", "diff_hard",
                                             "diff_extream", "diff_hell", "diff_god"};
// Entry j is the slot for the digit worth 10 to the power j, units first. setNumber relies on this
// order.
constexpr const char* DIGIT_SLOTS[] = {"num00000001", "num00000010", "num00000100", "num00001000",
                                       "num00010000", "num00100000", "num01000000", "num10000000"};

void setPicture(engine::Node* node, const std::string& picture) {
  if (!node) return;
  engine::Node* image = node->getChildByName("imgThumbnail");
  if (!image) return;
  // An ImageView loads the picture as its texture; any other node type gets it through a picture
  // look instead.
  if (auto* view = dynamic_cast<engine::ImageView*>(image)) {
    view->loadTexture(picture);
    return;
  }
  engine::Look look;
  look.kind = engine::Look::Kind::Picture;
  look.picture = picture;
  image->setLook(look);
}

void setText(engine::Node* node, const char* name, const std::string& text) {
  if (!node) return;
  // The cast yields null both for a missing child and for one that is not a Text, so either case
  // is skipped.
  if (auto* label = dynamic_cast<engine::Text*>(node->getChildByName(name))) label->setString(text);
}

engine::Text* valueText(engine::Node* node) {
  return node ? dynamic_cast<engine::Text*>(node->getChildByName("txtValue")) : nullptr;
}

int clampInt(int value, int minimum, int maximum) { return value < minimum ? minimum : value > maximum ? maximum : value; }

void stepAdjustment(engine::Node* node, int step, int minimum, int maximum) {
  // The current value is read back from the label on each step, so the repeat timers need no
  // counter of their own and continue from whatever is shown.
  ScreenWidgets::setAdjustmentValue(node, clampInt(ScreenWidgets::getAdjustmentValue(node) + step, minimum, maximum));
}

void wireAdjustButton(engine::Node* node, const char* name, int step, int minimum, int maximum,
                      const ScreenWidgets::AdjustCallback& callback) {
  auto* button = dynamic_cast<engine::Widget*>(node->getChildByName(name));
  if (!button) return;
  button->addTouchEventListener([node, step, minimum, maximum, callback](engine::Ref*,
                                                                         engine::Widget::TouchEventType type) {
    using Type = engine::Widget::TouchEventType;
    // A press steps once at once, a second time after ADJUST_HOLD_DELAY, and then every
    // ADJUST_REPEAT_INTERVAL while held. The timers belong to node, not to the button, so plus and
    // minus share the keys "begin" and "repeat".
    if (type == Type::BEGAN) {
      stepAdjustment(node, step, minimum, maximum);
      node->scheduleOnce(
          [node, step, minimum, maximum](float) {
            stepAdjustment(node, step, minimum, maximum);
            node->schedule([node, step, minimum, maximum](float) { stepAdjustment(node, step, minimum, maximum); },
                           ScreenWidgets::ADJUST_REPEAT_INTERVAL, "repeat");
          },
          ScreenWidgets::ADJUST_HOLD_DELAY, "begin");
    } else if (type == Type::ENDED || type == Type::CANCELED) {
      // Both keys are cancelled because the release can come before the hold delay has passed or
      // during the repeats.
      node->unschedule("begin");
      node->unschedule("repeat");
    }
    // Runs for each touch event after its step, but not for the timed repeats. A caller that wants
    // the final value of a long press reads it on ENDED or CANCELED.
    if (callback) callback(node, type);
  });
}

// Option labels of a selector, in key order.
std::vector<engine::Node*> optionLabels(engine::Node* node) {
  // The map sorts labels by tag, which is the option key. Children with a negative tag, such as
  // the arrows and the template text, are left out.
  std::map<int, engine::Node*> byTag;
  for (engine::Node* child : node->getChildren())
    if (child->getTag() >= 0) byTag[child->getTag()] = child;
  std::vector<engine::Node*> labels;
  for (auto& entry : byTag) labels.push_back(entry.second);
  return labels;
}

void stepSelector(engine::Node* node, int step, const ScreenWidgets::SelectCallback& callback) {
  auto labels = optionLabels(node);
  for (size_t i = 0; i < labels.size(); ++i) {
    if (!labels[i]->isVisible()) continue;
    // The index is made signed so that stepping back from 0 gives -1 and fails the range test.
    // There is no wrap-around: with keys 0, 5 and 10 and 5 showing, +1 selects 10 and another +1
    // changes nothing.
    const long next = static_cast<long>(i) + step;
    if (next >= 0 && next < static_cast<long>(labels.size())) ScreenWidgets::setSelectorValue(node, labels[next]->getTag());
    break;
  }
  // Called even when the selection was already at the end and did not move.
  if (callback) callback(node);
}

engine::Look roundedLook(engine::Color4B fill, engine::Color4B top, float radius) {
  engine::Look look;
  look.kind = engine::Look::Kind::RoundedRectangle;
  look.fill = fill;
  look.gradient = engine::Look::Gradient::Vertical;
  look.gradientTo = top;
  look.cornerRadius = radius;
  return look;
}

engine::Button* dialogButton(engine::Node* parent, const std::string& title, float x,
                             std::function<void()> onClick) {
  auto* button = engine::Button::create();
  button->setNormalLook(roundedLook({28, 44, 100, 255}, {60, 84, 160, 255}, 14));
  button->setPressedLook(roundedLook({20, 30, 70, 255}, {40, 56, 120, 255}, 14));
  button->setContentSize({200, 56});
  button->setPosition(x, 60);
  button->setTitleText(title);
  button->setTitleFontSize(22);
  button->setTitleColor({240, 244, 255});
  button->addClickEventListener([onClick](engine::Ref*) { onClick(); });
  parent->addChild(button);
  return button;
}

}  // namespace

void ScreenWidgets::setupThumbnailMusic(engine::Node* node, int musicId) {
  const music_info_t* music = MusicInfo::getInstance()->getInfo(musicId);
  if (!music) return;
  const artist_info_t* artist = ArtistInfo::getInstance()->getInfo(music->user_id);
  // The artist record is required even if the music has its own image; without either record the
  // node keeps its present picture. Otherwise the music's image is preferred, then the artist's,
  // then the bundled default.
  if (!artist) return;
  if (!music->hash_image.empty())
    setPicture(node, Utils::getAssetFileName("music-image/" + music->hash_image + ".jpg"));
  else if (!artist->hash_image.empty())
    setPicture(node, Utils::getAssetFileName("artist-image/" + artist->hash_image + ".jpg"));
  else
    setPicture(node, "resources/img_music.png");
}

void ScreenWidgets::setupThumbnailArtist(engine::Node* node, int artistId) {
  const artist_info_t* artist = ArtistInfo::getInstance()->getInfo(artistId);
  if (!artist) return;
  setPicture(node, artist->hash_image.empty() ? std::string("resources/img_music.png")
                                              : Utils::getAssetFileName("artist-image/" + artist->hash_image + ".jpg"));
}

void ScreenWidgets::setupThumbnailFolder(engine::Node* node) { setPicture(node, "resources/img_folder.png"); }

void ScreenWidgets::setBpm(engine::Node* node, const std::string& bpm) { setText(node, "txtBpm", bpm); }

void ScreenWidgets::setDifficulty(engine::Node* node, int level) {
  if (!node) return;
  setText(node, "txt_level", std::to_string(level));
  // Three levels share a badge, and both ends are open: up to 3 gives 0, 4 to 6 give 1, 13 to 15
  // give 4, and 16 or more gives 5.
  const int shown = level <= 3 ? 0 : level >= 16 ? 5 : (level - 1) / 3;
  for (int i = 0; i < 6; ++i)
    if (engine::Node* badge = node->getChildByName(DIFFICULTY_BADGES[i])) badge->setVisible(i == shown);
}

void ScreenWidgets::setNumber(engine::Node* node, long long value, bool centre, float spacing) {
  if (!node) return;
  std::vector<std::pair<engine::Node*, int>> slots;  // slot, place
  for (int j = 0; j < 8; ++j)
    if (engine::Node* slot = node->getChildByName(DIGIT_SLOTS[j])) {
      // All slots are hidden first, so digits left from a longer number disappear and a negative
      // value shows nothing.
      slot->setVisible(false);
      slots.emplace_back(slot, j);
    }
  if (value < 0) return;
  std::vector<engine::Node*> shown;
  for (auto& [slot, j] : slots) {
    long long place = 1;
    for (int k = 0; k < j; ++k) place *= 10;
    // Leading zeros stay hidden, but the units slot still shows for a value of 0. For 305 the
    // slots worth 1, 10 and 100 show 5, 0 and 3, and the one worth 1000 is skipped. Places above
    // the eighth have no slot, so only the low eight digits can appear.
    if (value < place && !(value == 0 && j == 0)) continue;
    slot->setVisible(true);
    const int digit = static_cast<int>((value / place) % 10);
    for (int d = 0; d < 10; ++d)
      if (engine::Node* image = slot->getChildByName("num" + std::to_string(d))) image->setVisible(d == digit);
    shown.push_back(slot);
  }
  if (!centre || shown.empty()) return;
  const int b = static_cast<int>(shown.size()) - 1;
  // shown runs from units upwards, so index 0 goes furthest right. Three digits at spacing 20 land
  // at 20, 0 and -20, centred on the node's origin. Without centre the slots keep their layout
  // positions.
  for (int i = 0; i <= b; ++i) shown[i]->setPositionX(spacing * (b - i) - spacing * b / 2.0f);
}

void ScreenWidgets::setRank(engine::Node* node, CLEAR_RANK rank) {
  if (!node) return;
  // RANK_NAMES must stay in the order of the CLEAR_RANK values, as the rank is compared with the
  // index. A value outside 0 to 9 hides all the badges.
  for (int i = 0; i < 10; ++i)
    if (engine::Node* badge = node->getChildByName(RANK_NAMES[i])) badge->setVisible(i == rank);
}

void ScreenWidgets::setPartsThumbnail(engine::Node* node, const std::string& image, bool selectable, bool available) {
  if (!node) return;
  if (engine::Node* img = node->getChildByName("img")) {
    engine::Look look;
    look.kind = engine::Look::Kind::Picture;
    look.picture = image;
    img->setLook(look);
  }
  if (auto* check = dynamic_cast<engine::Widget*>(node->getChildByName("check"))) {
    // An unavailable part cannot be ticked even if selectable, and its "none" mark is shown below.
    check->setEnabled(selectable && available);
    check->setTouchEnabled(selectable && available);
  }
  if (engine::Node* none = node->getChildByName("none")) none->setVisible(!available);
}

void ScreenWidgets::setThemeThumbnail(engine::Node* node, const std::string& image) {
  setPartsThumbnail(node, image, true, true);
}

void ScreenWidgets::setupBooleanCheck(engine::CheckBox* check, int initial, CheckCallback callback) {
  if (!check) return;
  check->addEventListener([check, callback](engine::Ref*, engine::CheckBox::EventType type) {
    if (callback) callback(check, type);
    SoundManager::getInstance()->playSe("button");
  });
  check->setSelected(initial != 0);
}

bool ScreenWidgets::getBooleanCheckValue(engine::CheckBox* check) { return check && check->isSelected(); }

void ScreenWidgets::setBooleanCheckValue(engine::CheckBox* check, int value) {
  if (check) check->setSelected(value != 0);
}

void ScreenWidgets::setupAdjustment(engine::Node* node, int initial, int minimum, int maximum,
                                    AdjustCallback callback) {
  if (!node) return;
  wireAdjustButton(node, "btnPlus", +1, minimum, maximum, callback);
  wireAdjustButton(node, "btnMinus", -1, minimum, maximum, callback);
  // The initial value is shown as given; minimum and maximum apply to the button steps.
  setAdjustmentValue(node, initial);
}

int ScreenWidgets::getAdjustmentValue(engine::Node* node) {
  engine::Text* text = valueText(node);
  // Text that does not start with a number reads as 0, the same result as a missing label.
  return text ? static_cast<int>(std::strtol(text->getString().c_str(), nullptr, 10)) : 0;
}

void ScreenWidgets::setAdjustmentValue(engine::Node* node, int value) {
  if (engine::Text* text = valueText(node)) text->setString(std::to_string(value));
}

void ScreenWidgets::setupSelector(engine::Node* node, int initial, const std::map<int, std::string>& options,
                                  SelectCallback callback) {
  if (!node) return;
  engine::Text* templateText = valueText(node);
  if (!templateText) return;
  // "txtValue" serves only as a template here: it stays hidden while each option label copies its
  // font, position, anchor and colour.
  templateText->setVisible(false);
  // Marks the layout's own children as not being options, which has to happen before the labels
  // are added. Option keys must therefore be zero or more, since negative tags are ignored
  // everywhere else.
  for (engine::Node* child : node->getChildren()) child->setTag(-1);
  for (const auto& [value, text] : options) {
    auto* label = engine::Text::create(text, templateText->getFontName(), templateText->getFontSize());
    label->setPosition(templateText->getPosition());
    label->setAnchorPoint(templateText->getAnchorPoint());
    label->setTextColor(templateText->getTextColor());
    label->setVisible(false);
    label->setTag(value);
    node->addChild(label);
  }
  if (auto* next = dynamic_cast<engine::Widget*>(node->getChildByName("btnNext")))
    next->addClickEventListener([node, callback](engine::Ref*) { stepSelector(node, +1, callback); });
  if (auto* prev = dynamic_cast<engine::Widget*>(node->getChildByName("btnPrev")))
    prev->addClickEventListener([node, callback](engine::Ref*) { stepSelector(node, -1, callback); });
  // Comes last because the labels are created hidden and must exist before one can be shown.
  setSelectorValue(node, initial);
}

void ScreenWidgets::setSelectorValue(engine::Node* node, int value) {
  if (!node) return;
  for (engine::Node* child : node->getChildren())
    if (child->getTag() >= 0) child->setVisible(child->getTag() == value);
}

int ScreenWidgets::getSelectorValue(engine::Node* node) {
  if (!node) return 0;
  for (engine::Node* child : node->getChildren())
    if (child->getTag() >= 0 && child->isVisible()) return child->getTag();
  // 0 can also be a real option key, so this result alone does not prove that an option is
  // selected.
  return 0;
}

engine::Node* ScreenWidgets::openDialog(engine::Node* parent, BUTTON_TYPE type, const std::string& title,
                                        const std::string& comment, std::function<void(RESULT)> callback) {
  if (!parent) return nullptr;
  // A full-screen backdrop that swallows the touches meant for the screen behind.
  auto* backdrop = engine::Widget::create();
  backdrop->setName(DIALOG_NAME);
  backdrop->setAnchorPoint({0, 0});
  backdrop->setContentSize({960, 540});
  backdrop->setTouchEnabled(true);
  engine::Look dim;
  dim.kind = engine::Look::Kind::Rectangle;
  dim.fill = {4, 8, 20, 170};
  backdrop->setLook(dim);
  auto* dialog = engine::Node::create();
  dialog->setName("dialog");
  dialog->setContentSize({560, 300});
  dialog->setAnchorPoint({0.5f, 0.5f});
  dialog->setPosition(480, 270);
  dialog->setLook(roundedLook({16, 24, 56, 250}, {34, 48, 104, 250}, 40));
  backdrop->addChild(dialog);
  auto* titleText = engine::Text::create(title, "", 26);
  titleText->setName("txtTitle");
  titleText->setPosition(280, 264);
  titleText->setTextColor({255, 200, 40, 255});
  dialog->addChild(titleText);
  auto* commentText = engine::Text::create("", "", 20);
  commentText->setName("txtComment");
  commentText->setTextAreaSize({500, 130});
  commentText->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
  commentText->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
  commentText->setPosition(280, 170);
  commentText->setString(comment);
  dialog->addChild(commentText);
  // The click comes from a button inside the dialog, so the dialog leaves its parent
  // on the next frame rather than under the button's feet.
  auto finish = [backdrop, callback](RESULT result) {
    // The callback runs while the dialog is still attached and visible. Hiding follows at once, so
    // the dialog vanishes before its actual removal.
    if (callback) callback(result);
    backdrop->setVisible(false);
    // The extra reference keeps the backdrop alive until the posted job runs, even if its parent
    // drops it first. The release in that job balances it.
    backdrop->retain();
    engine::MainThreadQueue::getInstance().post([backdrop] {
      backdrop->removeFromParent();
      backdrop->release();
    });
  };
  // Any type other than SINGLE gets two buttons, with BUTTON_01 for yes and BUTTON_02 for no.
  if (type == SINGLE) {
    dialogButton(dialog, "閉じる", 280, [finish] { finish(CLOSE); })->setName("btnClose");
  } else {
    dialogButton(dialog, "はい", 160, [finish] { finish(BUTTON_01); })->setName("btn01");
    dialogButton(dialog, "いいえ", 400, [finish] { finish(BUTTON_02); })->setName("btn02");
  }
  // The high order places the dialog over the parent's other children. The returned pointer is
  // good only until the dialog is answered, since finish then has the backdrop removed and
  // released.
  parent->addChild(backdrop, 1000);
  return backdrop;
}
