// SceneDrawer.h: draws the running scene depth-first, once per camera:
// the built-in 2-D camera draws the nodes whose mask has CameraFlag::DEFAULT
// (unless the scene has a camera of that flag), then the scene's cameras in
// increasing depth each draw the nodes of their flag, with their 3-D rotation.
//
//   per node: hidden -> skip subtree; children with z < 0, the node, the other
//   children; displayed (cascaded) opacity and colour; a clipping node limits
//   its subtree to its content rectangle; nodes with a global z other than 0
//   are drawn before (below 0) or after (above 0) the tree, sorted, unclipped.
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

  // One frame: every camera's pass over the scene, then the frame is shown (and captured).
  void drawFrame(Scene* scene);

 private:
  enum class ItemKind { Draw, PushClip, PopClip };
  struct Item {
    ItemKind kind;
    Node* node;
    Mat4 world;
  };

  void drawPass(Scene* scene, Canvas& canvas, const Mat4& viewProjection, unsigned short flag);
  void collect(Node* node, const Mat4& parentWorld, unsigned short flag);
  void run(const Item& item, NodePainter& painter, int& clipDepth);
  void drawNode(Node& node, NodePainter& painter);
  void sizeFromPicture(Node& node);

  Renderer& _renderer;
  Director* _director = nullptr;
  int _purgeId = 0;
  std::vector<ContentDrawer> _contentDrawers;
  ClipTest _clipTest;
  ScreenshotSchedule _screenshots;
  Rgba _clear{0, 0, 0, 255};
  std::vector<Item> _items;
  std::vector<Item> _lifted;  // nodes with a global z other than 0
};

}  // namespace engine
