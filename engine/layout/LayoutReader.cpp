// LayoutReader.cpp: JSON (RapidJSON) to nodes, widgets and timelines.
// Every member is type-checked before use: a wrong type fails the whole load
// with its path in the log line, so a broken layout never half-builds.
#include "layout/LayoutReader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <functional>
#include <map>
#include <string_view>

#include "base/Layer.h"
#include "base/Log.h"
#include "base/Node.h"
#include "base/PictureSizes.h"
#include "base/RefPtr.h"
#include "base/Sprite.h"
#include "layout/Timeline.h"
#include "platform/FileUtils.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/LoadingBar.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/TextField.h"

namespace engine {

namespace {

using Value = rapidjson::Value;

// Holds the one hook that all loads share. It is created on first use, so setTextHook() doesn't
// depend on the order in which static objects are built, and it stays empty until set.
LayoutReader::TextHook& textHook() {
  static LayoutReader::TextHook hook;
  return hook;
}

// Text passes through unchanged without a hook, and empty text is never handed to the hook.
std::string shown(const std::string& text) {
  const LayoutReader::TextHook& hook = textHook();
  return hook && !text.empty() ? hook(text) : text;
}

// Carries the first error of a load; later checks see it set and stop.
struct Reader {
  std::string file;  // names the layout in log lines
  // Empty means no error so far; ok() tests just this, so a failure must leave a non-empty text
  // here.
  std::string error;

  // Keeps the first error and ignores later ones, so the log names the place where the load broke.
  // It always returns false, which lets a check end with return fail(...).
  bool fail(const std::string& where, const std::string& what) {
    if (error.empty()) error = where + ": " + what;
    return false;
  }
  bool ok() const { return error.empty(); }

  // Gives null for a missing member. RapidJSON's FindMember needs an object, so callers check
  // IsObject() before they come here.
  const Value* member(const Value& object, const char* name) {
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
  }

  // A missing member is no error and leaves out as it was. Callers therefore put the default into
  // out first, and the other typed readers follow the same rule.
  bool number(const Value& object, const char* name, const std::string& where, float& out) {
    const Value* v = member(object, name);
    if (!v) return true;
    if (!v->IsNumber()) return fail(where, std::string(name) + " must be a number");
    out = static_cast<float>(v->GetDouble());
    return true;
  }

  bool integer(const Value& object, const char* name, const std::string& where, int& out) {
    const Value* v = member(object, name);
    if (!v) return true;
    // RapidJSON's IsInt() refuses 3.0 as well as numbers beyond 32 bits, so frames, tags and z
    // orders must be written as whole numbers.
    if (!v->IsInt()) return fail(where, std::string(name) + " must be an integer");
    out = v->GetInt();
    return true;
  }

  bool boolean(const Value& object, const char* name, const std::string& where, bool& out) {
    const Value* v = member(object, name);
    if (!v) return true;
    if (!v->IsBool()) return fail(where, std::string(name) + " must be true or false");
    out = v->GetBool();
    return true;
  }

  bool string(const Value& object, const char* name, const std::string& where, std::string& out) {
    const Value* v = member(object, name);
    if (!v) return true;
    if (!v->IsString()) return fail(where, std::string(name) + " must be a string");
    out.assign(v->GetString(), v->GetStringLength());
    return true;
  }

  // An array of exactly n numbers (a bare number also fills every slot, for "scale": 2).
  bool numbers(const Value& object, const char* name, const std::string& where, float* out, size_t n,
               bool& present) {
    const Value* v = member(object, name);
    // Tells a missing member from one that was read, since both return true. Callers use it to
    // leave a node's own value alone.
    present = v != nullptr;
    if (!v) return true;
    // Depends on the member's name: "scale": 2 gives 2 and 2, while "size": 2 goes on to the array
    // check and fails.
    if (v->IsNumber() && n <= 2 && std::string_view(name) == "scale") {
      out[0] = out[1] = static_cast<float>(v->GetDouble());
      return true;
    }
    if (!v->IsArray() || v->Size() != n) {
      return fail(where, std::string(name) + " must be an array of " + std::to_string(n) + " numbers");
    }
    for (size_t i = 0; i < n; ++i) {
      if (!(*v)[static_cast<rapidjson::SizeType>(i)].IsNumber()) {
        return fail(where, std::string(name) + " must hold numbers");
      }
      // Slots before a bad element are already written when the check fails, so out is of use only
      // after a true result.
      out[i] = static_cast<float>((*v)[static_cast<rapidjson::SizeType>(i)].GetDouble());
    }
    return true;
  }

  bool color(const Value& object, const char* name, const std::string& where, Color4B& out,
             bool& present) {
    const Value* v = member(object, name);
    present = v != nullptr;
    if (!v) return true;
    if (!v->IsArray() || (v->Size() != 3 && v->Size() != 4)) {
      return fail(where, std::string(name) + " must be [r, g, b] or [r, g, b, a]");
    }
    // Alpha starts at 255, so [10, 20, 30] becomes an opaque colour. The out colour is set only
    // after every part has passed the range check.
    uint8_t parts[4] = {255, 255, 255, 255};
    for (rapidjson::SizeType i = 0; i < v->Size(); ++i) {
      const Value& c = (*v)[i];
      if (!c.IsInt() || c.GetInt() < 0 || c.GetInt() > 255) {
        return fail(where, std::string(name) + " components must be integers 0..255");
      }
      parts[i] = static_cast<uint8_t>(c.GetInt());
    }
    out = Color4B(parts[0], parts[1], parts[2], parts[3]);
    return true;
  }

  template <class E>
  bool choice(const Value& object, const char* name, const std::string& where,
              const std::map<std::string, E>& options, E& out) {
    std::string text;
    if (!string(object, name, where, text)) return false;
    // The text is empty both for a missing member and for "". Only the missing one keeps the
    // default; "" goes on to the lookup and is refused unless the options hold it.
    if (text.empty() && !member(object, name)) return true;
    auto it = options.find(text);
    if (it == options.end()) return fail(where, std::string(name) + " \"" + text + "\" is unknown");
    out = it->second;
    return true;
  }

  bool look(const Value* v, const std::string& where, Look& out);
  bool text(const Value& v, const std::string& where, Text* label);
  RefPtr<Node> node(const Value& v, const std::string& where, int depth);
  Node* make(const std::string& type, const std::string& where);
  bool geometry(const Value& v, const std::string& where, Node* node);
  bool widget(const Value& v, const std::string& where, Node* node);
  Timeline* timeline(const Value& v);
  bool track(const Value& v, const std::string& where, Timeline* timeline);
};

bool Reader::look(const Value* v, const std::string& where, Look& out) {
  if (!v) return true;
  if (!v->IsObject()) return fail(where, "a look must be an object");
  // Clears what an earlier look left behind: widget() reads a button's pressed and disabled looks
  // into the same variable.
  out = Look();
  if (!string(*v, "picture", where, out.picture)) return false;
  // A picture settles the look. A shape, fill or gradient beside it is neither used nor checked.
  if (!out.picture.empty()) {
    out.kind = Look::Kind::Picture;
    return true;
  }
  static const std::map<std::string, Look::Kind> shapes = {
      {"rectangle", Look::Kind::Rectangle}, {"roundedRectangle", Look::Kind::RoundedRectangle},
      {"circle", Look::Kind::Circle}, {"ring", Look::Kind::Ring}, {"heart", Look::Kind::Heart},
      {"star", Look::Kind::Star}, {"tick", Look::Kind::Tick}, {"glow", Look::Kind::Glow}};
  if (!member(*v, "shape")) return fail(where, "a look needs a picture or a shape");
  bool present = false;
  if (!choice(*v, "shape", where, shapes, out.kind) || !color(*v, "fill", where, out.fill, present) ||
      !number(*v, "radius", where, out.cornerRadius) || !number(*v, "thickness", where, out.thickness)) {
    return false;
  }
  const Value* gradient = member(*v, "gradient");
  if (!gradient) return true;
  if (!gradient->IsObject()) return fail(where, "gradient must be an object");
  static const std::map<std::string, Look::Gradient> directions = {
      {"vertical", Look::Gradient::Vertical}, {"horizontal", Look::Gradient::Horizontal}};
  // Set before the direction is read, so a gradient without "direction" runs vertically.
  out.gradient = Look::Gradient::Vertical;
  if (!color(*gradient, "to", where, out.gradientTo, present)) return false;
  // The flag was last set by reading "to", so the earlier result for "fill" no longer matters
  // here.
  if (!present) return fail(where, "gradient needs \"to\"");
  return choice(*gradient, "direction", where, directions, out.gradient);
}

bool Reader::text(const Value& v, const std::string& where, Text* label) {
  if (!v.IsObject()) return fail(where, "text must be an object");
  // These two start empty rather than from the label, so a layout that omits "string" or "font"
  // sets an empty one. Size, colour, alignment and ellipsis width start from the label's present
  // values.
  std::string string_, font;
  float size = label->getFontSize();
  float ellipsis = label->getEllipsisWidth();
  Color4B colour = label->getTextColor();
  bool hasColour = false, hasArea = false;
  float area[2] = {0, 0};
  TextHAlignment h = label->getTextHorizontalAlignment();
  TextVAlignment va = label->getTextVerticalAlignment();
  static const std::map<std::string, TextHAlignment> hs = {
      {"left", TextHAlignment::LEFT}, {"center", TextHAlignment::CENTER}, {"right", TextHAlignment::RIGHT}};
  static const std::map<std::string, TextVAlignment> vs = {
      {"top", TextVAlignment::TOP}, {"center", TextVAlignment::CENTER}, {"bottom", TextVAlignment::BOTTOM}};
  // Everything is read before the first setter runs, so a wrong member leaves the label untouched.
  if (!string(v, "string", where, string_) || !string(v, "font", where, font) ||
      !number(v, "fontSize", where, size) || !number(v, "ellipsis", where, ellipsis) || !color(v, "color", where, colour, hasColour) ||
      !numbers(v, "area", where, area, 2, hasArea) || !choice(v, "hAlign", where, hs, h) ||
      !choice(v, "vAlign", where, vs, va)) {
    return false;
  }
  label->setFontName(font);
  label->setFontSize(size);
  label->setTextColor(colour);
  label->setTextHorizontalAlignment(h);
  label->setTextVerticalAlignment(va);
  label->setEllipsisWidth(ellipsis);
  if (hasArea) label->setTextAreaSize(Size(area[0], area[1]));
  label->setString(shown(string_));
  return true;
}

Node* Reader::make(const std::string& type, const std::string& where) {
  // Built once, on the first call, and matched by exact case. A new type needs an entry here, and
  // a widget with members of its own also needs a branch in widget().
  static const std::map<std::string, std::function<Node*()>> factories = {
      {"Node", [] { return Node::create(); }},
      {"Layer", [] { return Layer::create(); }},
      {"Sprite", [] { return Sprite::create(); }},
      {"Panel", [] { return Widget::create(); }},
      {"Button", [] { return Button::create(); }},
      {"CheckBox", [] { return CheckBox::create(); }},
      {"ScrollView", [] { return ScrollView::create(); }},
      {"Text", [] { return Text::create(); }},
      {"ImageView", [] { return ImageView::create(); }},
      {"LoadingBar", [] { return LoadingBar::create(); }},
      {"TextField", [] { return TextField::create(); }},
  };
  auto it = factories.find(type);
  if (it == factories.end()) {
    fail(where, "type \"" + type + "\" is unknown");
    return nullptr;
  }
  // Creation can fail too. That is recorded as an error, so node() may treat a null result as
  // already explained.
  Node* node = it->second();
  if (!node) fail(where, "could not create a " + type);
  return node;
}

// Applies members in groups as they are read, so a failure can leave the node partly set up. That
// does no harm because node() then drops it.
bool Reader::geometry(const Value& v, const std::string& where, Node* node) {
  // Three slots because rotation3D needs them; the pairs use the first two.
  float xy[3];
  bool present = false;
  if (!numbers(v, "position", where, xy, 2, present)) return false;
  if (present) node->setPosition(xy[0], xy[1]);
  if (!numbers(v, "anchor", where, xy, 2, present)) return false;
  if (present) node->setAnchorPoint(Vec2(xy[0], xy[1]));
  if (!numbers(v, "size", where, xy, 2, present)) return false;
  if (present) node->setContentSize(Size(xy[0], xy[1]));
  if (!numbers(v, "scale", where, xy, 2, present)) return false;
  if (present) node->setScale(xy[0], xy[1]);
  if (!numbers(v, "rotation3D", where, xy, 3, present)) return false;
  if (present) node->setRotation3D(Vec3(xy[0], xy[1], xy[2]));
  // Read after rotation3D has been applied, so without "rotation" the setter below writes back
  // what the node has now.
  float rotation = node->getRotation(), globalZ = 0.0f;
  if (!number(v, "rotation", where, rotation) || !number(v, "globalZOrder", where, globalZ)) return false;
  node->setRotation(rotation);
  node->setGlobalZOrder(globalZ);
  std::string name;
  int tag = node->getTag(), opacity = 255;
  bool visible = true, cascadeOpacity = true, cascadeColor = true;
  Color4B colour;
  if (!string(v, "name", where, name) || !integer(v, "tag", where, tag) ||
      !integer(v, "opacity", where, opacity) || !boolean(v, "visible", where, visible) ||
      !boolean(v, "cascadeOpacity", where, cascadeOpacity) ||
      !boolean(v, "cascadeColor", where, cascadeColor) || !color(v, "color", where, colour, present)) {
    return false;
  }
  // Checked before the cast to eight bits, where 256 would wrap to 0 and hide the node.
  if (opacity < 0 || opacity > 255) return fail(where, "opacity must be 0..255");
  node->setName(name);
  node->setTag(tag);
  node->setVisible(visible);
  node->setOpacity(static_cast<uint8_t>(opacity));
  node->setCascadeOpacityEnabled(cascadeOpacity);
  node->setCascadeColorEnabled(cascadeColor);
  // The colour's alpha is dropped here; transparency comes from "opacity" alone.
  if (present) node->setColor(Color3B(colour.r, colour.g, colour.b));
  Look drawn;
  if (const Value* l = member(v, "look")) {
    if (!look(l, where + ".look", drawn)) return false;
    node->setLook(drawn);
    if (drawn.kind == Look::Kind::Picture) {
      // The fit starts from the content size, so "size" has to be applied before this point.
      node->setContentSize(PictureSizes::fit(drawn.picture, node->getContentSize()));
    }
  }
  return true;
}

bool Reader::widget(const Value& v, const std::string& where, Node* node) {
  auto* w = dynamic_cast<Widget*>(node);
  // Not an error: plain nodes, layers and sprites have nothing to read here, and widget members
  // given to them are ignored.
  if (!w) return true;
  bool touch = w->isTouchEnabled(), swallow = w->isSwallowTouches(), enabled = true;
  if (!boolean(v, "touchEnabled", where, touch) || !boolean(v, "swallowTouches", where, swallow) ||
      !boolean(v, "enabled", where, enabled)) {
    return false;
  }
  w->setTouchEnabled(touch);
  w->setSwallowTouches(swallow);
  w->setEnabled(enabled);
  if (auto* button = dynamic_cast<Button*>(w)) {
    Look l;
    // geometry() has put the layout's "look" on the node itself, and from there it becomes the
    // button's normal look. So widget() has to run after geometry().
    button->setNormalLook(button->Node::getLook());
    if (const Value* p = member(v, "pressedLook")) {
      if (!look(p, where + ".pressedLook", l)) return false;
      button->setPressedLook(l);
    }
    if (const Value* d = member(v, "disabledLook")) {
      if (!look(d, where + ".disabledLook", l)) return false;
      button->setDisabledLook(l);
    }
    if (const Value* t = member(v, "title")) {
      if (!text(*t, where + ".title", button->getTitleRenderer())) return false;
      // A title that ends up empty, perhaps through the text hook, is hidden.
      button->getTitleRenderer()->setVisible(!button->getTitleText().empty());
    }
  } else if (auto* box = dynamic_cast<CheckBox*>(w)) {
    Look l;
    bool selected = false;
    if (const Value* m = member(v, "markLook")) {
      if (!look(m, where + ".markLook", l)) return false;
      box->setMarkLook(l);
    }
    if (!boolean(v, "selected", where, selected)) return false;
    box->setSelected(selected);
  } else if (auto* scroll = dynamic_cast<ScrollView*>(w)) {
    static const std::map<std::string, ScrollView::Direction> ds = {
        {"none", ScrollView::Direction::NONE}, {"vertical", ScrollView::Direction::VERTICAL},
        {"horizontal", ScrollView::Direction::HORIZONTAL}, {"both", ScrollView::Direction::BOTH}};
    // Starts from the view's own direction, while clipping and inertia are switched on unless the
    // layout says otherwise.
    ScrollView::Direction direction = scroll->getDirection();
    float inner[2];
    bool present = false, clipping = true, inertia = true;
    if (!choice(v, "direction", where, ds, direction) || !numbers(v, "inner", where, inner, 2, present) ||
        !boolean(v, "clipping", where, clipping) || !boolean(v, "inertia", where, inertia)) {
      return false;
    }
    scroll->setDirection(direction);
    scroll->setClippingEnabled(clipping);
    scroll->setInertiaScrollEnabled(inertia);
    if (present) scroll->setInnerContainerSize(Size(inner[0], inner[1]));
  } else if (auto* bar = dynamic_cast<LoadingBar*>(w)) {
    static const std::map<std::string, LoadingBar::Direction> ds = {
        {"left", LoadingBar::Direction::LEFT}, {"right", LoadingBar::Direction::RIGHT}};
    float percent = 0.0f;
    LoadingBar::Direction direction = LoadingBar::Direction::LEFT;
    if (!number(v, "percent", where, percent) || !choice(v, "direction", where, ds, direction)) return false;
    bar->setPercent(percent);
    bar->setDirection(direction);
  } else if (auto* label = dynamic_cast<Text*>(w)) {
    // Taken before text() runs, since setting font and string may change the label's size. It is
    // put back below only if the layout gave a "size".
    Size size = label->getContentSize();
    bool sized = member(v, "size") != nullptr;
    if (const Value* t = member(v, "text")) {
      if (!text(*t, where + ".text", label)) return false;
    }
    if (sized && label->isIgnoreContentAdaptWithSize()) label->setContentSize(size);
    // A text field is also a Text, so it shares the text handling above and adds its own members
    // here.
    if (auto* field = dynamic_cast<TextField*>(label)) {
      std::string placeholder;
      int maxLength = 0;
      if (!string(v, "placeholder", where, placeholder) || !integer(v, "maxLength", where, maxLength)) {
        return false;
      }
      field->setPlaceHolder(shown(placeholder));
      // Zero, a negative number or no "maxLength" leaves the field's own limit in place.
      if (maxLength > 0) field->setMaxLength(maxLength);
    }
  }
  return true;
}

// Held here until it has a parent or is handed out (create()'s autorelease keeps
// the handed-out node alive to the end of the frame).
RefPtr<Node> Reader::node(const Value& v, const std::string& where, int depth) {
  // Bounds the recursion. The root has depth 0, so a node at depth MAX_DEPTH is still built and
  // its children are refused.
  if (depth > LayoutReader::MAX_DEPTH) {
    fail(where, "nested too deeply");
    return nullptr;
  }
  if (!v.IsObject()) {
    fail(where, "a node must be an object");
    return nullptr;
  }
  std::string type = "Node";
  if (!string(v, "type", where, type)) return nullptr;
  RefPtr<Node> created(make(type, where));
  if (!created) return nullptr;
  int z = 0;
  // The order matters, as widget() uses the look and size that geometry() sets. The first failure
  // skips the rest.
  bool good = geometry(v, where, created.get()) && widget(v, where, created.get()) && integer(v, "zOrder", where, z);
  // Stored on the node so that the parent's call can read it back when it adds this child.
  created->setLocalZOrder(z);
  if (good) {
    if (const Value* children = member(v, "children")) {
      if (!children->IsArray()) {
        good = fail(where, "children must be an array");
      } else {
        for (rapidjson::SizeType i = 0; good && i < children->Size(); ++i) {
          const Value& c = (*children)[i];
          // Used in the error path when the child has no name: the third child of the root becomes
          // "root/#2". The name is read straight from the JSON because the node doesn't exist yet.
          std::string childName = "#" + std::to_string(i);
          if (c.IsObject()) {
            auto n = c.FindMember("name");
            if (n != c.MemberEnd() && n->value.IsString()) childName = n->value.GetString();
          }
          RefPtr<Node> child = node(c, where + "/" + childName, depth + 1);
          if (!child) {
            good = false;
            break;
          }
          // The child's whole subtree is finished before it is attached, so children are built
          // depth first and added in file order.
          created->addChild(child.get(), child->getLocalZOrder());
        }
      }
    }
  }
  // Returning null releases the node along with the children already added, and the failure passes
  // up through each parent to the root.
  if (!good) return nullptr;
  return created;
}

bool Reader::track(const Value& v, const std::string& where, Timeline* timeline) {
  if (!v.IsObject()) return fail(where, "a track must be an object");
  static const std::map<std::string, TimelineProperty> properties = {
      {"position", TimelineProperty::Position}, {"scale", TimelineProperty::Scale},
      {"rotation", TimelineProperty::Rotation}, {"opacity", TimelineProperty::Opacity},
      {"visible", TimelineProperty::Visible}, {"color", TimelineProperty::Color},
      {"percent", TimelineProperty::Percent}};
  static const std::map<std::string, TimelineEase> eases = {
      {"none", TimelineEase::None}, {"linear", TimelineEase::Linear}, {"inOut", TimelineEase::InOut}};
  TimelineTrack t;
  // Checked by hand because choice() accepts a missing member and would leave the property at its
  // default.
  if (!member(v, "property")) return fail(where, "a track needs a property");
  if (!string(v, "path", where, t.path) || !choice(v, "property", where, properties, t.property)) {
    return false;
  }
  // How many numbers a key's value has: x and y for position and scale, three parts for colour,
  // one for everything else.
  size_t width = 1;
  if (t.property == TimelineProperty::Position || t.property == TimelineProperty::Scale) width = 2;
  if (t.property == TimelineProperty::Color) width = 3;
  const Value* keys = member(v, "keys");
  if (!keys || !keys->IsArray() || keys->Empty()) return fail(where, "a track needs an array of keys");
  for (rapidjson::SizeType i = 0; i < keys->Size(); ++i) {
    const Value& k = (*keys)[i];
    std::string at = where + ".keys[" + std::to_string(i) + "]";
    if (!k.IsObject()) return fail(at, "a key must be an object");
    TimelineKeyFrame key;
    const Value* value = member(k, "value");
    if (!member(k, "frame") || !value) return fail(at, "a key needs frame and value");
    if (!integer(k, "frame", at, key.frame) || !choice(k, "ease", at, eases, key.ease)) return false;
    // Both ends count as inside: with a duration of 60, frames 0 and 60 are accepted and 61 is
    // refused.
    if (key.frame < 0 || key.frame > timeline->getDuration()) return fail(at, "frame outside the duration");
    // Equal frames are refused as well, so 0, 10, 10 fails at the third key and a track has at
    // most one key per frame.
    if (!t.frames.empty() && key.frame <= t.frames.back().frame) return fail(at, "frames must ascend");
    if (t.property == TimelineProperty::Visible) {
      if (!value->IsBool()) return fail(at, "a visible key's value is true or false");
      // Visibility shares the float slot of the other properties, as 1 or 0.
      key.value[0] = value->GetBool() ? 1.0f : 0.0f;
    } else if (width == 1) {
      if (!value->IsNumber()) return fail(at, "value must be a number");
      key.value[0] = static_cast<float>(value->GetDouble());
    } else {
      bool present = false;
      // The member is called "value", so the bare-number form of "scale" doesn't apply: a scale
      // key needs both numbers, as in [2, 2].
      if (!numbers(k, "value", at, key.value, width, present)) return false;
    }
    t.frames.push_back(key);
  }
  // Added only when all its keys have passed, so the timeline never holds part of a track.
  timeline->addTrack(t);
  return true;
}

Timeline* Reader::timeline(const Value& v) {
  const std::string where = "timeline";
  if (!v.IsObject()) {
    fail(where, "must be an object");
    return nullptr;
  }
  // Without "duration" the timeline has length 0, and then only keys at frame 0 are accepted.
  int duration = 0;
  if (!integer(v, "duration", where, duration)) return nullptr;
  if (duration < 0) {
    fail(where, "duration must not be negative");
    return nullptr;
  }
  Timeline* result = Timeline::create(duration);
  if (const Value* animations = member(v, "animations")) {
    if (!animations->IsArray()) {
      fail(where, "animations must be an array");
      return nullptr;
    }
    for (rapidjson::SizeType i = 0; i < animations->Size(); ++i) {
      const Value& a = (*animations)[i];
      std::string at = where + ".animations[" + std::to_string(i) + "]";
      AnimationInfo info;
      // Presence is tested here because string() and integer() let a missing member pass, which
      // would leave the range at its defaults.
      if (!a.IsObject() || !member(a, "name") || !member(a, "start") || !member(a, "end")) {
        fail(at, "an animation needs name, start and end");
        return nullptr;
      }
      if (!string(a, "name", at, info.name) || !integer(a, "start", at, info.startIndex) ||
          !integer(a, "end", at, info.endIndex)) {
        return nullptr;
      }
      // Start and end may be equal. With a duration of 60, 0 to 60 passes, while 30 to 20 and 50
      // to 61 are refused.
      if (info.startIndex < 0 || info.endIndex < info.startIndex || info.endIndex > duration) {
        fail(at, "range outside 0..duration");
        return nullptr;
      }
      result->addAnimationInfo(info);
    }
  }
  if (const Value* tracks = member(v, "tracks")) {
    if (!tracks->IsArray()) {
      fail(where, "tracks must be an array");
      return nullptr;
    }
    for (rapidjson::SizeType i = 0; i < tracks->Size(); ++i) {
      // The track reads the duration from result to check its frames, and adds itself to it.
      if (!track((*tracks)[i], where + ".tracks[" + std::to_string(i) + "]", result)) return nullptr;
    }
  }
  return result;
}

bool parse(const std::string& json, Reader& reader, rapidjson::Document& doc) {
  doc.Parse(json.c_str(), json.size());
  if (doc.HasParseError()) {
    return reader.fail("offset " + std::to_string(doc.GetErrorOffset()),
                       rapidjson::GetParseError_En(doc.GetParseError()));
  }
  // Valid JSON can also be an array or a bare value, on which the member lookups that follow would
  // not work.
  if (!doc.IsObject()) return reader.fail("top level", "must be an object");
  return true;
}

void report(const Reader& reader) {
  engine::log("LAYOUT", "%s: %s", reader.file.c_str(), reader.error.c_str());
}

std::string readFile(const std::string& file) {
  return FileUtils::getInstance()->getStringFromFile(file);
}

}  // namespace

// Parses the text, builds the node tree, then builds the timeline if the caller asked for one. The
// caller gets either a complete result or null with one log line. The out pointer is cleared
// first, so it is null after any failure.
Node* LayoutReader::loadFromString(const std::string& json, const std::string& label,
                                   Timeline** timeline) {
  if (timeline) *timeline = nullptr;
  Reader reader{label, {}};
  rapidjson::Document doc;
  if (!parse(json, reader, doc)) {
    report(reader);
    return nullptr;
  }
  const Value* root = reader.member(doc, "root");
  if (!root) {
    reader.fail("top level", "no root node");
    report(reader);
    return nullptr;
  }
  RefPtr<Node> node = reader.node(*root, "root", 0);
  Timeline* built = nullptr;
  // Without a timeline pointer the "timeline" member is not looked at, so errors in it don't stop
  // a load that only wants the nodes.
  if (node && timeline) {
    if (const Value* t = reader.member(doc, "timeline")) built = reader.timeline(*t);
  }
  // Covers both steps: a broken timeline also discards a node tree that was built without error.
  if (!reader.ok()) {
    report(reader);
    return nullptr;
  }
  // Null here with a valid node means the layout has no timeline, which is not an error.
  if (timeline) *timeline = built;
  return node.get();
}

// Reads only the "timeline" member and never looks at "root". Unlike loadFromString(), it treats a
// missing timeline as an error.
Timeline* LayoutReader::loadTimelineFromString(const std::string& json, const std::string& label) {
  Reader reader{label, {}};
  rapidjson::Document doc;
  if (!parse(json, reader, doc)) {
    report(reader);
    return nullptr;
  }
  const Value* t = reader.member(doc, "timeline");
  if (!t) {
    reader.fail("top level", "no timeline");
    report(reader);
    return nullptr;
  }
  Timeline* built = reader.timeline(*t);
  if (!built) report(reader);
  return built;
}

// Affects later loads only, as texts already set on labels stay as they are. An empty hook
// switches the replacement off.
void LayoutReader::setTextHook(TextHook hook) { textHook() = std::move(hook); }

Node* LayoutReader::createNode(const std::string& file) { return createNodeWithTimeline(file, nullptr); }

Node* LayoutReader::createNodeWithTimeline(const std::string& file, Timeline** timeline) {
  // Cleared here as well, because a missing file returns before loadFromString() can do it.
  if (timeline) *timeline = nullptr;
  std::string text = readFile(file);
  // An empty string is the only sign of failure used here, so a missing file and an empty one give
  // the same message.
  if (text.empty()) {
    engine::log("LAYOUT", "%s: missing or empty", file.c_str());
    return nullptr;
  }
  return loadFromString(text, file, timeline);
}

Timeline* LayoutReader::createTimeline(const std::string& file) {
  std::string text = readFile(file);
  if (text.empty()) {
    engine::log("LAYOUT", "%s: missing or empty", file.c_str());
    return nullptr;
  }
  return loadTimelineFromString(text, file);
}

}  // namespace engine
