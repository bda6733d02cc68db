// CheckBox.h: a widget that toggles its selected state on each click and
// reports the change. The box look is the node's own; the check mark is
// drawn by an inner child shown while selected.
#pragma once

#include <functional>

#include "ui/Widget.h"

namespace engine {

class CheckBox : public Widget {
 public:
  enum class EventType { SELECTED, UNSELECTED };
  using ChangeHandler = std::function<void(Ref* sender, EventType type)>;

  static CheckBox* create();
  static CheckBox* create(const std::string& box, const std::string& mark);
  bool init() override;

  void setSelected(bool selected);  // no event: only a click reports a change
  bool isSelected() const { return _selected; }
  void addEventListener(ChangeHandler handler) { _changeHandler = std::move(handler); }

  void setMarkLook(const Look& look);
  Node* getMarkRenderer() const { return _mark; }
  void setContentSize(const Size& size) override;  // the mark covers the box

 protected:
  void releaseUpEvent() override;

 private:
  bool _selected = false;
  Node* _mark = nullptr;  // child, owned by the tree
  ChangeHandler _changeHandler;
};

}  // namespace engine
