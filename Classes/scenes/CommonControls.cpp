// CommonControls.cpp: Common's input controls built from layout parts: the on/off
// check box, the plus/minus adjuster with press-and-hold repeat, the option selector.
#include "scenes/Common.h"

#include "sound/SoundManager.h"
#include "ui/Button.h"
#include "ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

engine::Text* valueText(engine::Node* node) {
  return node ? node->getChildByName<engine::Text>("txtValue") : nullptr;
}

void stepAdjustment(engine::Node* node, int step, int minimum, int maximum) {
  // The text of "txtValue" is the only store of the value: it is read, stepped, clamped and
  // written back. At 10 in a range of 1..10, a step of +1 gives 11 and is written as 10 again.
  Common::setAdjustmentValue(node, std::min(maximum, std::max(minimum, Common::getAdjustmentValue(node) + step)));
}

void wireAdjustButton(engine::Node* node, const char* name, int step, int minimum, int maximum,
                      const Common::AdjustCallback& callback) {
  auto* button = node->getChildByName<engine::Widget>(name);
  if (!button) return;
  using Type = engine::Widget::TouchEventType;
  button->addTouchEventListener([node, step, minimum, maximum, callback](engine::Ref*, Type type) {
    if (type == Type::BEGAN) {
      // The first step comes with the press itself, so a short tap moves the value by exactly one.
      // Holding adds a step after 0.5 seconds and then about 31 a second.
      stepAdjustment(node, step, minimum, maximum);
      node->scheduleOnce(
          [node, step, minimum, maximum](float) {
            stepAdjustment(node, step, minimum, maximum);
            node->unschedule(Common::ADJUST_BEGIN_KEY);
            node->schedule([node, step, minimum, maximum](float) { stepAdjustment(node, step, minimum, maximum); },
                           Common::ADJUST_REPEAT_INTERVAL, Common::ADJUST_REPEAT_KEY);
          },
          Common::ADJUST_HOLD_DELAY, Common::ADJUST_BEGIN_KEY);
    } else if (type == Type::ENDED || type == Type::CANCELLED) {
      // Both timers are dropped because the press may end in either phase: before the hold delay
      // only the first is pending, afterwards only the repeat. One left running would keep
      // stepping after the release.
      node->unschedule(Common::ADJUST_BEGIN_KEY);
      node->unschedule(Common::ADJUST_REPEAT_KEY);
    }
    // Called after the step, so on BEGAN the callback already reads the new value. Steps made by
    // the timers don't call it; the value they reached can be read when the press ends.
    if (callback) callback(node, type);
  });
}

// The option labels in key order (the children tagged 0 or more).
std::vector<engine::Node*> optionLabels(engine::Node* node) {
  std::vector<engine::Node*> labels;
  for (engine::Node* child : node->getChildren()) {
    if (child->getTag() >= 0) labels.push_back(child);
  }
  // Sorting by tag makes neighbours in the list neighbours in key order, whatever order the
  // children are in. Keys may have gaps: with 1, 5 and 9, next goes from 1 to 5.
  std::stable_sort(labels.begin(), labels.end(), [](engine::Node* a, engine::Node* b) { return a->getTag() < b->getTag(); });
  return labels;
}

void stepSelector(engine::Node* node, int direction, const Common::SelectCallback& callback) {
  std::vector<engine::Node*> labels = optionLabels(node);
  // The visible label is the selection; no index is kept elsewhere.
  auto shown = std::find_if(labels.begin(), labels.end(), [](engine::Node* n) { return n->isVisible(); });
  if (shown != labels.end()) {
    // The index is signed, so stepping back from the first label gives -1, which the range check
    // below rejects.
    auto index = shown - labels.begin() + direction;
    if (index >= 0 && index < static_cast<long>(labels.size())) Common::setSelectorValue(node, labels[index]->getTag());
  }
  // Also called when the step changed nothing, at either end or with no label visible, so a
  // callback must not take it as proof of a new value.
  if (callback) callback(node);
}

}  // namespace

void Common::setupBooleanCheck(engine::CheckBox* check, int initial, CheckCallback callback) {
  if (!check) return;
  check->addEventListener([check, callback](engine::Ref*, engine::CheckBox::EventType type) {
    if (callback) callback(check, type);
    SoundManager::getInstance()->playSe("button");
  });
  check->setSelected(initial != 0);
}

bool Common::getBooleanCheckValue(engine::CheckBox* check) { return check && check->isSelected(); }

void Common::setBooleanCheckValue(engine::CheckBox* check, int value) {
  if (check) check->setSelected(value != 0);
}

void Common::setupAdjustment(engine::Node* node, int initial, int minimum, int maximum, AdjustCallback callback) {
  if (!node) return;
  wireAdjustButton(node, "btnPlus", +1, minimum, maximum, callback);
  wireAdjustButton(node, "btnMinus", -1, minimum, maximum, callback);
  // The initial value is shown as given; the limits apply from the first step onwards.
  setAdjustmentValue(node, initial);
}

void Common::setupAdjustmentDrag(engine::Node* node, int minimum, int maximum, AdjustCallback callback) {
  if (!node) return;
  // An area from an earlier call keeps its place and size; only its listener is set up again, with
  // the new range and callback.
  auto* area = node->getChildByName<engine::Widget>(ADJUST_DRAG_AREA);
  if (!area) {
    engine::Node* value = node->getChildByName("valueBg");
    if (!value) value = valueText(node);
    if (!value) return;
    area = engine::Widget::create();
    area->setName(ADJUST_DRAG_AREA);
    // The anchor is copied together with position and size, since the same position with another
    // anchor would put the area beside the value.
    area->setAnchorPoint(value->getAnchorPoint());
    area->setPosition(value->getPosition());
    area->setContentSize(value->getContentSize());
    area->setTouchEnabled(true);
    area->setPropagateTouchEvents(false);  // a sideways drag is not a scroll of the list
    node->addChild(area);
  }
  // The value at the start of the press outlives single events, and a lambda's own captures are
  // read-only here, so it sits in a shared int that copies of the listener also share.
  auto start = std::make_shared<int>(0);
  using Type = engine::Widget::TouchEventType;
  area->addTouchEventListener([node, area, start, minimum, maximum, callback](engine::Ref*, Type type) {
    if (type == Type::BEGAN) {
      *start = getAdjustmentValue(node);
    } else if (type == Type::MOVED) {
      const float dx = area->getTouchMovePosition().x - area->getTouchBeganPosition().x;
      // Steps are counted from the start of the press, not from the last move, so rounding errors
      // don't add up. A drag of 7 units is 3.5 steps and rounds to 4; -7 gives -4.
      const int steps = static_cast<int>(std::lround(dx / ADJUST_DRAG_UNITS_PER_STEP));
      // std::clamp requires minimum not to exceed maximum. From a start of 10, those 4 steps give
      // 14, or the maximum if that is lower.
      setAdjustmentValue(node, std::clamp(*start + steps, minimum, maximum));
    }
    if (callback) callback(node, type);
  });
}

int Common::getAdjustmentValue(engine::Node* node) {
  engine::Text* text = valueText(node);
  // strtol reads leading digits and ignores what follows: "12x" gives 12, and an empty text gives
  // 0.
  return text ? static_cast<int>(std::strtol(text->getString().c_str(), nullptr, 10)) : 0;
}

void Common::setAdjustmentValue(engine::Node* node, int value) {
  if (engine::Text* text = valueText(node)) text->setString(std::to_string(value));
}

void Common::setupSelector(engine::Node* node, int initial, const std::map<int, std::string>& options,
                           SelectCallback callback) {
  if (!node) return;
  engine::Text* templ = valueText(node);
  if (templ) templ->setVisible(false);
  // A negative tag means "not an option". The children already present, such as the template and
  // the buttons, must be marked before the labels are added, or a tag of 0 or more on one of them
  // would make it count as an option. Option keys therefore have to be 0 or more.
  for (engine::Node* child : node->getChildren()) child->setTag(-1);
  for (const auto& [key, text] : options) {
    engine::Text* label = engine::Text::create(text, templ ? templ->getFontName() : "", templ ? templ->getFontSize() : 20.0f);
    if (!label) continue;
    if (templ) {
      label->setPosition(templ->getPosition());
      label->setAnchorPoint(templ->getAnchorPoint());
    }
    label->setTextColor(engine::Color4B::BLACK);
    // Labels share one position, so they start hidden and setSelectorValue at the end reveals the
    // one for initial.
    label->setVisible(false);
    label->setTag(key);
    node->addChild(label);
  }
  if (auto* next = node->getChildByName<engine::Widget>("btnNext")) {
    next->addClickEventListener([node, callback](engine::Ref*) { stepSelector(node, +1, callback); });
  }
  if (auto* prev = node->getChildByName<engine::Widget>("btnPrev")) {
    prev->addClickEventListener([node, callback](engine::Ref*) { stepSelector(node, -1, callback); });
  }
  setSelectorValue(node, initial);
}

void Common::setSelectorValue(engine::Node* node, int value) {
  if (!node) return;
  for (engine::Node* child : node->getChildren()) {
    // A value that matches no key hides every option; the buttons then have no label to step from.
    if (child->getTag() >= 0) child->setVisible(child->getTag() == value);
  }
}

int Common::getSelectorValue(engine::Node* node) {
  if (!node) return 0;
  for (engine::Node* child : node->getChildren()) {
    // An option with key 0 gives the same result as no visible option.
    if (child->getTag() >= 0 && child->isVisible()) return child->getTag();
  }
  return 0;
}
