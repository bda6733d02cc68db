// CheckBox.cpp: toggling on release and the change event.
#include "ui/CheckBox.h"

namespace engine {

// Flips a selected state on release and shows it by the visibility of a mark child. setSelected()
// changes both without an event; releaseUpEvent() calls it after the widget's own handling, so
// listeners run there still see the old state, and the change handler then gets the new one.
CheckBox* CheckBox::create() {
  auto* box = new CheckBox();
  return finishCreate(box, box->init());
}

CheckBox* CheckBox::create(const std::string& box, const std::string& mark) {
  CheckBox* checkBox = create();
  if (!checkBox) return nullptr;
  Look look;
  look.kind = Look::Kind::Picture;
  look.picture = box;
  // An empty name leaves that look unset.
  if (!box.empty()) checkBox->setLook(look);
  look.picture = mark;
  if (!mark.empty()) checkBox->setMarkLook(look);
  return checkBox;
}

bool CheckBox::init() {
  if (!Widget::init()) return false;
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  setTouchEnabled(true);
  _mark = Node::create();
  if (!_mark) return false;
  _mark->setVisible(false);
  Widget::addChild(_mark, 1);
  return true;
}

void CheckBox::setSelected(bool selected) {
  _selected = selected;
  _mark->setVisible(selected);
}

void CheckBox::setMarkLook(const Look& look) { _mark->setLook(look); }

void CheckBox::setContentSize(const Size& size) {
  Widget::setContentSize(size);
  if (_mark) _mark->setContentSize(size);
}

void CheckBox::releaseUpEvent() {
  RefPtr<CheckBox> held(this);  // a handler may remove the box
  Widget::releaseUpEvent();
  setSelected(!_selected);
  if (_changeHandler) {
    // The copy survives a handler that installs another one while it runs.
    auto handler = _changeHandler;
    handler(this, _selected ? EventType::SELECTED : EventType::UNSELECTED);
  }
}

}  // namespace engine
