// Node.cpp: tree edits, transforms, cascading looks, scheduling and actions.
#include "base/Node.h"

#include <algorithm>
#include <cmath>

#include "base/Action.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/MainThread.h"
#include "base/Scene.h"
#include "base/Scheduler.h"

namespace engine {

namespace {
// One counter serves all parents. It is incremented before use, so 0 marks a node that was never
// added, and a node added again gets a higher number and sorts after siblings of equal z.
unsigned gArrivalCounter = 0;
// Dereferences the director, so every scheduling and action call below needs a live one; the
// destructor tests for it instead.
Scheduler& scheduler() { return *Director::getInstance()->getScheduler(); }
}  // namespace

Node::Node() = default;

Node* Node::create() {
  auto* node = new Node();
  return finishCreate(node, node->init());
}

bool Node::init() { return true; }

// A child may outlive this node when someone else retains it, so its parent pointer is cleared
// before the release that may delete it.
Node::~Node() {
  for (RefPtr<Action>& action : _actions) {
    action->stop();
    action.reset();
  }
  _actions.clear();
  for (Node* child : _children) {
    child->_parent = nullptr;
    child->release();
  }
  // Without a director the engine context is gone, and with it whatever referred to this node.
  if (Director* director = Director::getInstance()) director->nodeDestroyed(this);
}

// --- Tree ---------------------------------------------------------------------------

void Node::addChild(Node* child, int localZOrder) {
  KORUMELI_CHECK_MAIN_THREAD();
  // A node has one parent at a time: moving it means removing it first. A refused child is neither
  // retained nor changed here.
  if (!child || child == this || child->_parent) {
    log("NODE", "addChild refused: %s", !child ? "null child" : "child already has a parent");
    return;
  }
  child->retain();
  child->_parent = this;
  // Must be set before insertChild, which sorts by it among equal z values.
  child->_orderOfArrival = ++gArrivalCounter;
  insertChild(child, localZOrder);
  // The child's displayed values still reflect life without a parent, so they are recomputed for
  // its whole subtree before onEnter can observe them.
  child->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : 255);
  child->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3B::WHITE);
  // A child added to a node that isn't running waits for that node's onEnter. The second test
  // avoids entering it twice.
  if (_running && !child->_running) child->onEnter();
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  if (child) child->setTag(tag);
  addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  if (child) child->setName(name);
  addChild(child, localZOrder);
}

// Relies on the list being sorted already, and finds the place by binary search. With siblings at
// z 0, 0 and 5, a newcomer at z 0 lands at index 2, after its equals and before the 5.
void Node::insertChild(Node* child, int localZOrder) {
  child->_localZOrder = localZOrder;
  auto at = std::upper_bound(_children.begin(), _children.end(), child, [](Node* a, Node* b) {
    return a->_localZOrder != b->_localZOrder ? a->_localZOrder < b->_localZOrder
                                              : a->_orderOfArrival < b->_orderOfArrival;
  });
  _children.insert(at, child);
}

void Node::removeChild(Node* child, bool cleanup) {
  KORUMELI_CHECK_MAIN_THREAD();
  if (!child || child->_parent != this) return;
  RefPtr<Node> held(child);  // this may be the last owner once detached; keep it through onExit
  // Exit and cleanup run while the child is still attached, so their code can still reach the
  // parent and the scene through it.
  if (child->_running) child->onExit();
  if (cleanup) child->cleanup();
  auto it = std::find(_children.begin(), _children.end(), child);
  // The callbacks above may have removed the child already, or moved it to another parent. Testing
  // again prevents a second release of the reference taken by addChild.
  if (it != _children.end() && child->_parent == this) {
    _children.erase(it);
    child->_parent = nullptr;
    // With no parent to dim or tint it, the child's displayed values return to its own opacity and
    // colour.
    child->updateDisplayedOpacity(255);
    child->updateDisplayedColor(Color3B::WHITE);
    child->release();
  }
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
  // This may drop the last reference to the node, so a caller without its own must not touch it
  // afterwards.
  if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeAllChildren() {
  // Iterates over a copy because removeChild erases from _children. A child that a callback has
  // already detached is skipped by removeChild's parent test, and one added meanwhile stays.
  for (const RefPtr<Node>& child : snapshotChildren()) removeChild(child.get(), true);
}

// A failed look-up passes null, which removeChild ignores.
void Node::removeChildByName(const std::string& name) { removeChild(getChildByName(name)); }

void Node::removeChildByTag(int tag) { removeChild(getChildByTag(tag)); }

Node* Node::getChildByName(std::string_view name) const {
  // When several children share a name, the first in z order, then arrival, wins.
  for (Node* child : _children) {
    if (child->_name == name) return child;
  }
  return nullptr;
}

Node* Node::getChildByTag(int tag) const {
  for (Node* child : _children) {
    if (child->_tag == tag) return child;
  }
  return nullptr;
}

// Consumes one name per turn. For "a/b" it finds "a" below this node, cuts the path to "b", finds
// that below "a" and returns it, as no slash is left. A missing level makes node null and ends the
// loop.
Node* Node::getChildByPath(std::string_view path) const {
  const Node* node = this;
  while (node) {
    size_t slash = path.find('/');
    node = node->getChildByName(path.substr(0, slash));
    if (slash == std::string_view::npos) return const_cast<Node*>(node);
    path.remove_prefix(slash + 1);
  }
  return nullptr;
}

Scene* Node::getScene() const {
  // The walk starts at the node itself, so a scene returns itself.
  for (const Node* node = this; node; node = node->_parent) {
    if (auto* scene = dynamic_cast<const Scene*>(node)) return const_cast<Scene*>(scene);
  }
  return nullptr;
}

void Node::setLocalZOrder(int z) {
  if (!_parent) {
    _localZOrder = z;
    return;
  }
  auto& siblings = _parent->_children;
  // Taken out and inserted again, because changing z in place would break the sorting insertChild
  // depends on. The arrival number is kept: the first of three siblings at z 0, raised to 1 and
  // set back to 0, is first again.
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  _parent->insertChild(this, z);
}

std::vector<RefPtr<Node>> Node::snapshotChildren() const {
  return {_children.begin(), _children.end()};
}

// --- Transform ------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
  _position = position;
  markTransformDirty();
}

void Node::setPositionZ(float z) {
  _positionZ = z;
  markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
  _anchorPoint = anchor;
  markTransformDirty();
}

void Node::setContentSize(const Size& size) {
  _contentSize = size;
  markTransformDirty();
}

void Node::setScaleX(float sx) {
  _scaleX = sx;
  markTransformDirty();
}

void Node::setScaleY(float sy) {
  _scaleY = sy;
  markTransformDirty();
}

void Node::setRotation(float degrees) {
  _rotation3D.z = degrees;
  markTransformDirty();
}

void Node::setRotation3D(const Vec3& degrees) {
  _rotation3D = degrees;
  markTransformDirty();
}

// Rebuilds the matrix only after a setter has marked it dirty; the cache is mutable so that const
// readers can fill it. The rightmost factor acts on a point first: anchor shift, scale, rotation
// about x, y and z, then position.
const Mat4& Node::getNodeToParentTransform() const {
  if (_transformDirty) {
    Mat4 m = Mat4::translation(_position.x, _position.y, _positionZ);
    if (_rotation3D.z != 0.0f) m = m * Mat4::rotationZ(-_rotation3D.z);  // clockwise on screen
    if (_rotation3D.y != 0.0f) m = m * Mat4::rotationY(_rotation3D.y);
    if (_rotation3D.x != 0.0f) m = m * Mat4::rotationX(_rotation3D.x);
    m = m * Mat4::scaling(_scaleX, _scaleY, 1.0f);
    // Puts the anchor at the origin, so scale and rotation pivot on it and it ends up at
    // _position. A 100 x 50 node with anchor (0.5, 0.5) shifts by (-50, -25).
    m = m * Mat4::translation(-_anchorPoint.x * _contentSize.width,
                              -_anchorPoint.y * _contentSize.height, 0.0f);
    _transform = m;
    _transformDirty = false;
  }
  return _transform;
}

Mat4 Node::getNodeToWorldTransform() const {
  Mat4 m = getNodeToParentTransform();
  // Each ancestor multiplies from the left, so the nearest parent applies first and the root last.
  // Only the local matrices are cached; the product is computed on every call.
  for (const Node* p = _parent; p; p = p->_parent) m = p->getNodeToParentTransform() * m;
  return m;
}

Mat4 Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& world) const {
  return getWorldToNodeTransform().transformPoint(world);
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const {
  return getNodeToWorldTransform().transformPoint(local);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const {
  Vec2 anchorInPoints(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
  // Node space starts at the content's corner, so subtracting the anchor's offset makes the anchor
  // (0, 0). For a 100 x 50 node with anchor (0.5, 0.5), node point (60, 25) becomes (10, 0).
  return convertToNodeSpace(world) - anchorInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const {
  Vec2 anchorInPoints(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
  // The offset is added before the transform, as it is measured in the node's own unscaled,
  // unrotated space.
  return convertToWorldSpace(local + anchorInPoints);
}

// Rotation or a negative scale can make any corner the extreme one, so all four are transformed
// and compared. A 100 x 50 node turned by 90 degrees gets a box 50 wide and 100 high.
Rect Node::getBoundingBox() const {
  const Mat4& m = getNodeToParentTransform();
  Vec2 corners[4] = {m.transformPoint(Vec2(0, 0)), m.transformPoint(Vec2(_contentSize.width, 0)),
                     m.transformPoint(Vec2(0, _contentSize.height)),
                     m.transformPoint(Vec2(_contentSize.width, _contentSize.height))};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Vec2& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

// --- Look -------------------------------------------------------------------------------

bool Node::isVisibleInTree() const {
  for (const Node* node = this; node; node = node->_parent) {
    if (!node->_visible) return false;
  }
  return true;
}

void Node::setOpacity(uint8_t opacity) {
  _opacity = opacity;
  // Starts from the parent's displayed value, which already includes the ancestors above it, so
  // one level up is enough.
  updateDisplayedOpacity(_parent && _parent->_cascadeOpacity ? _parent->_displayedOpacity : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  // The product is computed as int, so it can't overflow a byte, and the division truncates: 128
  // under a parent at 128 gives 16384 / 255 = 64.
  _displayedOpacity = static_cast<uint8_t>(_opacity * parentOpacity / 255);
  // With cascading off, children get the neutral 255 and show their own opacity, though this node
  // is still dimmed by its parent.
  uint8_t passed = _cascadeOpacity ? _displayedOpacity : 255;
  for (Node* child : _children) child->updateDisplayedOpacity(passed);
}

void Node::setColor(const Color3B& color) {
  _color = color;
  updateDisplayedColor(_parent && _parent->_cascadeColor ? _parent->_displayedColor
                                                         : Color3B::WHITE);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
  // Works like opacity, per channel: 200 under a parent channel of 100 gives 20000 / 255 = 78.
  // White leaves a colour unchanged.
  _displayedColor = Color3B(static_cast<uint8_t>(_color.r * parentColor.r / 255),
                            static_cast<uint8_t>(_color.g * parentColor.g / 255),
                            static_cast<uint8_t>(_color.b * parentColor.b / 255));
  Color3B passed = _cascadeColor ? _displayedColor : Color3B::WHITE;
  for (Node* child : _children) child->updateDisplayedColor(passed);
}

void Node::setCascadeOpacityEnabled(bool on) {
  _cascadeOpacity = on;
  // Setting the same opacity again pushes the new rule down to the children.
  setOpacity(_opacity);
}

void Node::setCascadeColorEnabled(bool on) {
  _cascadeColor = on;
  setColor(_color);
}

void Node::setCameraMask(unsigned short mask, bool applyChildren) {
  _cameraMask = mask;
  if (!applyChildren) return;
  // Applies to the children present now; addChild doesn't copy the mask to later ones.
  for (Node* child : _children) child->setCameraMask(mask, true);
}

// --- Running ------------------------------------------------------------------------------

void Node::onEnter() {
  KORUMELI_CHECK_MAIN_THREAD();
  // Set before the walk, so a child added by a callback is entered at once by addChild; the
  // running test below then keeps it from being entered twice.
  _running = true;
  for (const RefPtr<Node>& child : snapshotChildren()) {
    if (child->_parent == this && !child->_running) child->onEnter();
  }
}

void Node::onExit() {
  KORUMELI_CHECK_MAIN_THREAD();
  // Cleared before the walk, so a child added by an exit callback isn't entered into a tree that
  // is leaving.
  _running = false;
  for (const RefPtr<Node>& child : snapshotChildren()) {
    if (child->_parent == this && child->_running) child->onExit();
  }
}

void Node::cleanup() {
  KORUMELI_CHECK_MAIN_THREAD();
  stopAllActions();
  unscheduleAllCallbacks();
  for (const RefPtr<Node>& child : snapshotChildren()) child->cleanup();
}

// --- Scheduling ------------------------------------------------------------------------------

void Node::scheduleUpdate() { scheduler().scheduleUpdate(this); }

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

bool Node::isUpdateScheduled() const { return scheduler().isUpdateScheduled(this); }

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
  // Repeat 0 means no extra calls, so the timer ends after its first.
  scheduler().schedule(std::move(fn), this, 0.0f, 0, delay, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
  // Delay 0 doesn't mean an immediate call: the first one comes after a full interval.
  scheduler().schedule(std::move(fn), this, interval, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
  scheduler().schedule(std::move(fn), this, interval, repeat, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }

// --- Actions -------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  // Stored before it starts, so the action is already held and listed if its start looks at this
  // node's actions.
  _actions.emplace_back(action);
  action->startWithTarget(this);
  scheduler().addActionTarget(this);
  return action;
}

void Node::stopAllActions() {
  std::vector<RefPtr<Action>> actions;
  // Swapping empties _actions first, so the loop runs over a list that code called from stop()
  // can't change.
  actions.swap(_actions);
  for (RefPtr<Action>& action : actions) {
    action->stop();
    action.reset();
  }
  scheduler().removeActionTarget(this);
}

void Node::stopAction(Action* action) {
  auto it = std::find(_actions.begin(), _actions.end(), action);
  if (it == _actions.end()) return;
  // Takes over the list's reference, so the action survives the erase and is no longer listed when
  // stop() runs. The scheduler entry stays until stepActions finds the list empty.
  RefPtr<Action> stopped = std::move(*it);
  _actions.erase(it);
  stopped->stop();
}

// An unknown tag gives null, which matches no held action, so nothing happens.
void Node::stopActionByTag(int tag) { stopAction(getActionByTag(tag)); }

Action* Node::getActionByTag(int tag) const {
  for (const RefPtr<Action>& action : _actions) {
    if (action->getTag() == tag) return action.get();
  }
  return nullptr;
}

void Node::stepActions(float dt) {
  {
    // An action's step may start or stop actions on this node (a timeline's hook).
    const std::vector<RefPtr<Action>> actions = _actions;
    for (const RefPtr<Action>& action : actions) {
      // Skips an action that an earlier one stopped in this same step. Actions started during the
      // step aren't in the copy and wait for the next one.
      if (std::find(_actions.begin(), _actions.end(), action) == _actions.end()) continue;
      action->step(dt);
      if (action->isDone()) stopAction(action.get());
    }
  }
  // The copy is gone by now, and the list is tested after all hooks have run, so an action started
  // by the last one keeps the node registered.
  if (_actions.empty()) scheduler().removeActionTarget(this);
}

}  // namespace engine
