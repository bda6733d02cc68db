// SceneDrawer.h: draws the running scene depth-first, once per camera:
// the built-in 2-D camera draws the nodes whose mask has CameraFlag::DEFAULT
// (unless the scene has a camera of that flag), then the scene's cameras in
// increasing depth each draw the nodes of their flag, with their 3-D rotation.
//
//   order: collectDrawOrder (hidden subtrees left out; children with z < 0,
//   the node, the other children; then stable by global z), the same order
//   touches are offered in, reversed. Each node is drawn with its displayed
//   (cascaded) opacity and colour, inside the content rectangles of its
//   clipping ancestors (scroll views), wherever its global z puts it.
//
// Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "base/Mat4.h"
#include "base/Node.h"
#include "render/NodePainter.h"
#include "render/Renderer.h"
#include "render/ScreenshotSchedule.h"

namespace engine {

class Director;
class Scene;

class SceneDrawer {
 public:
  // Draws a node kind's own content (text labels, bars); true when it drew the
  // node, so its look is not drawn as well.
  using ContentDrawer = std::function<bool(Node& node, NodePainter& painter)>;
  // Whether a node clips its subtree to its content rectangle (scroll views).
  using ClipTest = std::function<bool(const Node& node)>;

  explicit SceneDrawer(Renderer& renderer) : _renderer(renderer) {}
  ~SceneDrawer();

  // Becomes the director's draw hook and cache purge; follows its design resolution and policy.
  void install(Director& director);
  void uninstall();

  void addContentDrawer(ContentDrawer drawer) { _contentDrawers.push_back(std::move(drawer)); }
  void setClipTest(ClipTest test) { _clipTest = std::move(test); }
  ScreenshotSchedule& screenshots() { return _screenshots; }
  void setClearColor(Rgba color) { _clear = color; }
  // Offscreen only: skip every frame that no capture asks for (headless game runs).
  void setDrawOnlyCaptures(bool only) { _drawOnlyCaptures = only; }

  // One frame: every camera's pass over the scene, then the frame is shown (and captured).
  void drawFrame(Scene* scene);

 private:
  bool _drawOnlyCaptures = false;
  void drawPass(Canvas& canvas, const Mat4& viewProjection, unsigned short flag);
  void clippingAncestors(const Node* node, std::vector<Node*>& out) const;
  void drawNode(Node& node, NodePainter& painter);

  Renderer& _renderer;
  Director* _director = nullptr;
  int _purgeId = 0;
  std::vector<ContentDrawer> _contentDrawers;
  ClipTest _clipTest;
  ScreenshotSchedule _screenshots;
  Rgba _clear{0, 0, 0, 255};
  std::vector<Node*> _order;  // this frame's draw order (base/DrawOrder), shared with touch dispatch
  std::vector<Node*> _clips;
};

}  // namespace engine
