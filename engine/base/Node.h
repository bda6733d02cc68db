// Node.h: the scene-graph node. Owns its children (retained), keeps them in
// z order then arrival order, carries the transform, the cascaded opacity and
// colour, the camera mask, per-node scheduling and running actions.
// Main thread only: the tree edits and walks check it in Debug and sanitizer
// builds (base/MainThread.h).
//
// Memory: create() returns an autoreleased node (null when init fails);
// addChild retains, removal releases. Walks that call out into node code
// (enter, exit, cleanup) run over a retained snapshot of the children, so a
// callback may add or remove nodes anywhere in the tree: a child removed
// during the walk is skipped, a child added is entered by addChild itself.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Color.h"
#include "base/Look.h"
#include "base/Mat4.h"
#include "base/Ref.h"
#include "base/RefPtr.h"
#include "base/Size.h"
#include "base/Vec2.h"

namespace engine {

class Action;
class Scene;

// Which cameras draw a node: a node is drawn by every camera whose flag is in its mask.
enum class CameraFlag : unsigned short { DEFAULT = 1, USER1 = 2, USER2 = 4, USER3 = 8, USER4 = 16 };

class Node : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  static Node* create();
  virtual bool init();
  ~Node() override;

  // --- Tree -------------------------------------------------------------------
  virtual void addChild(Node* child, int localZOrder = 0);
  void addChild(Node* child, int localZOrder, int tag);
  void addChild(Node* child, int localZOrder, const std::string& name);
  void removeChild(Node* child, bool cleanup = true);  // cleanup stops its actions and timers
  void removeFromParent();                              // with cleanup
  void removeFromParentAndCleanup(bool cleanup);
  void removeAllChildren();
  void removeChildByName(const std::string& name);
  void removeChildByTag(int tag);

  Node* getParent() const { return _parent; }
  const std::vector<Node*>& getChildren() const { return _children; }  // z order, then arrival
  size_t getChildrenCount() const { return _children.size(); }
  virtual Node* getChildByName(std::string_view name) const;  // direct children only
  Node* getChildByTag(int tag) const;
  Node* getChildByPath(std::string_view path) const;  // "a/b/c": one name per level; null if any is missing
  // Typed look-ups: the child (or the node at the path) as a T; null when it is
  // missing or of another type, so optional layout parts need one test. A class
  // that overrides getChildByName brings them back with a using-declaration.
  template <class T>
  T* getChildByName(std::string_view name) const { return dynamic_cast<T*>(getChildByName(name)); }
  template <class T>
  T* getChildByPath(std::string_view path) const { return dynamic_cast<T*>(getChildByPath(path)); }
  Scene* getScene() const;                             // the scene above this node, or null

  const std::string& getName() const { return _name; }
  void setName(const std::string& name) { _name = name; }
  int getTag() const { return _tag; }
  void setTag(int tag) { _tag = tag; }

  void setLocalZOrder(int z);                         // re-sorts the parent's children
  int getLocalZOrder() const { return _localZOrder; }
  void setGlobalZOrder(float z) { _globalZOrder = z; }  // draw order across the whole scene; 0 = tree order
  float getGlobalZOrder() const { return _globalZOrder; }
  unsigned getOrderOfArrival() const { return _orderOfArrival; }

  // --- Transform (parent space, design units) ------------------------------------
  void setPosition(const Vec2& position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
  void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
  const Vec2& getPosition() const { return _position; }
  float getPositionX() const { return _position.x; }
  float getPositionY() const { return _position.y; }
  void setPositionZ(float z);
  float getPositionZ() const { return _positionZ; }
  void setPosition3D(const Vec3& p) { setPosition(Vec2(p.x, p.y)); setPositionZ(p.z); }
  Vec3 getPosition3D() const { return {_position.x, _position.y, _positionZ}; }

  virtual void setAnchorPoint(const Vec2& anchor);  // 0..1 of the content size
  const Vec2& getAnchorPoint() const { return _anchorPoint; }
  virtual void setContentSize(const Size& size);
  const Size& getContentSize() const { return _contentSize; }

  void setScale(float scale) { setScaleX(scale); setScaleY(scale); }
  void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
  void setScaleX(float sx);
  void setScaleY(float sy);
  float getScale() const { return _scaleX; }  // the x scale (equal to y unless set apart)
  float getScaleX() const { return _scaleX; }
  float getScaleY() const { return _scaleY; }

  void setRotation(float degrees);                 // clockwise in the screen plane
  float getRotation() const { return _rotation3D.z; }
  void setRotation3D(const Vec3& degrees);         // about x, then y, then z (z is setRotation's angle)
  const Vec3& getRotation3D() const { return _rotation3D; }

  const Mat4& getNodeToParentTransform() const;    // cached behind a dirty flag
  Mat4 getNodeToWorldTransform() const;            // to the scene's (design) space
  Mat4 getWorldToNodeTransform() const;
  Vec2 convertToNodeSpace(const Vec2& world) const;    // world -> node (origin bottom-left of content)
  Vec2 convertToWorldSpace(const Vec2& local) const;   // node -> world
  Vec2 convertToNodeSpaceAR(const Vec2& world) const;  // relative to the anchor point
  Vec2 convertToWorldSpaceAR(const Vec2& local) const;
  Rect getBoundingBox() const;                         // in parent space (axis-aligned hull)

  // --- Look ---------------------------------------------------------------------
  virtual void setVisible(bool visible) { _visible = visible; }
  bool isVisible() const { return _visible; }
  bool isVisibleInTree() const;                        // this node and every ancestor visible

  virtual void setOpacity(uint8_t opacity);            // 0..255
  uint8_t getOpacity() const { return _opacity; }
  uint8_t getDisplayedOpacity() const { return _displayedOpacity; }  // times the cascading parents'
  virtual void setColor(const Color3B& color);
  const Color3B& getColor() const { return _color; }
  const Color3B& getDisplayedColor() const { return _displayedColor; }
  void setCascadeOpacityEnabled(bool on);              // children inherit this node's opacity (default on)
  bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
  void setCascadeColorEnabled(bool on);                // children inherit this node's colour (default on)
  bool isCascadeColorEnabled() const { return _cascadeColor; }

  void setCameraMask(unsigned short mask, bool applyChildren = true);
  unsigned short getCameraMask() const { return _cameraMask; }

  // The picture or shape drawn for this node (None for a plain group).
  virtual const Look& getLook() const { return _look; }
  void setLook(const Look& look) { _look = look; }

  // --- Running ----------------------------------------------------------------------
  bool isRunning() const { return _running; }
  virtual void onEnter();   // the node (and its children) joined the running scene
  virtual void onExit();    // it left the running scene
  virtual void cleanup();   // stops actions and timers, recursively

  // --- Scheduling (run only while the node is running) ---------------------------------
  void scheduleUpdate();                                // update(dt) once per frame
  void unscheduleUpdate();
  bool isUpdateScheduled() const;
  virtual void update(float dt) {}
  // One-shot timer: fn(elapsed) after delay seconds. A key replaces its earlier timer.
  void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
  // Repeating timer every interval seconds (0 = every frame), repeat extra times
  // (REPEAT_FOREVER for no end), first after delay.
  void schedule(std::function<void(float)> fn, float interval, const std::string& key);
  void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  void unscheduleAllCallbacks();

  // --- Actions ------------------------------------------------------------------------
  Action* runAction(Action* action);                   // held until done or stopped
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  const std::vector<RefPtr<Action>>& getRunningActions() const { return _actions; }  // in start order
  size_t getNumberOfRunningActions() const { return _actions.size(); }
  void stepActions(float dt);                          // called by the scheduler

 protected:
  Node();
  virtual void updateDisplayedOpacity(uint8_t parentOpacity);
  virtual void updateDisplayedColor(const Color3B& parentColor);
  void markTransformDirty() { _transformDirty = true; }

 private:
  void insertChild(Node* child, int localZOrder);
  void detachChild(size_t index, bool cleanup);
  std::vector<RefPtr<Node>> snapshotChildren() const;  // held while a walk calls out

  Node* _parent = nullptr;
  std::vector<Node*> _children;  // retained by addChild, released on removal
  std::string _name;
  int _tag = INVALID_TAG;
  int _localZOrder = 0;
  float _globalZOrder = 0.0f;
  unsigned _orderOfArrival = 0;

  Vec2 _position;
  float _positionZ = 0.0f;
  Vec2 _anchorPoint;
  Size _contentSize;
  float _scaleX = 1.0f;
  float _scaleY = 1.0f;
  Vec3 _rotation3D;
  mutable Mat4 _transform;
  mutable bool _transformDirty = true;

  bool _visible = true;
  uint8_t _opacity = 255;
  uint8_t _displayedOpacity = 255;
  Color3B _color;
  Color3B _displayedColor;
  bool _cascadeOpacity = true;
  bool _cascadeColor = true;
  unsigned short _cameraMask = static_cast<unsigned short>(CameraFlag::DEFAULT);
  Look _look;

  bool _running = false;
  std::vector<RefPtr<Action>> _actions;
};

}  // namespace engine
