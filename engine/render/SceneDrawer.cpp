// SceneDrawer.cpp: camera passes over the shared draw order, with clipping ancestors.
#include "render/SceneDrawer.h"

#include <algorithm>

#include "base/Camera.h"
#include "base/Director.h"
#include "base/DrawOrder.h"
#include "base/Scene.h"
#include "base/Size.h"
#include "base/Sprite.h"
#include "render/ProjectionView.h"

namespace engine {

namespace {
// Turns one scene into one rendered frame, hooked into the director between install and uninstall.
// drawFrame collects the node order once into _order, and each camera's drawPass then filters that
// list by camera flag. For each node kept, drawPass brings the painter's clip stack in line with
// the node's clipping ancestors before drawNode paints it. _order and _clips are reused between
// frames and passes, so drawPass relies on drawFrame having filled _order first.
constexpr auto kDefaultFlag = static_cast<unsigned short>(CameraFlag::DEFAULT);
}  // namespace

SceneDrawer::~SceneDrawer() { uninstall(); }

// Detaches from the previous director first, so installing twice leaves a single hook and purge
// callback. Both lambdas capture this, which is why the destructor uninstalls.
void SceneDrawer::install(Director& director) {
  uninstall();
  _director = &director;
  director.setDrawHook([this](Scene* scene) { drawFrame(scene); });
  _purgeId = director.addPurgeCallback([this] { _renderer.purgeCaches(); });
}

void SceneDrawer::uninstall() {
  if (!_director) return;
  _director->setDrawHook(nullptr);
  _director->removePurgeCallback(_purgeId);
  _director = nullptr;
}

void SceneDrawer::drawFrame(Scene* scene) {
  if (_director) {
    const Size& design = _director->getWinSize();
    _renderer.setDesignResolution(design.width, design.height, _director->getResolutionPolicy());
  }
  // Runs before the skip test below, because the schedule may add the capture request that makes
  // this frame worth drawing.
  _screenshots.beforeFrame(_renderer);
  // Offscreen frames are only ever seen through captures: drawing the others would
  // make a headless play with one screenshot as slow as the software renderer.
  if (_renderer.isHeadless() && _drawOnlyCaptures && !_renderer.hasCaptureRequests()) {
    _renderer.skipFrame();
    return;
  }
  Canvas& canvas = _renderer.beginFrame(_clear);
  if (scene) {
    const Viewport& vp = _renderer.viewport();
    collectDrawOrder(scene, _order, true);
    std::vector<Camera*> cameras = scene->getCameras();
    // The stable sort keeps cameras of equal depth in the order the scene lists them.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->getDepth() < b->getDepth(); });
    bool ownDefault = std::any_of(cameras.begin(), cameras.end(), [](Camera* c) {
      return static_cast<unsigned short>(c->getCameraFlag()) == kDefaultFlag;
    });
    if (!ownDefault) {
      drawPass(canvas, ProjectionView::forDesign(vp.designWidth(), vp.designHeight()).viewProjection(), kDefaultFlag);
    }
    for (Camera* camera : cameras) {
      drawPass(canvas, camera->getViewProjectionMatrix(), static_cast<unsigned short>(camera->getCameraFlag()));
    }
  }
  // Reached with a null scene too, which gives a frame holding just the clear colour.
  _renderer.endFrame();
}

void SceneDrawer::drawPass(Canvas& canvas, const Mat4& viewProjection, unsigned short flag) {
  NodePainter painter(_renderer, canvas);
  const Viewport& vp = canvas.viewport();
  painter.setCamera(viewProjection, NodePainter::seesDesignPlane(viewProjection, vp.designWidth(), vp.designHeight()));
  std::vector<Node*> active;  // clipping ancestors in force, outermost first
  for (Node* node : _order) {
    if (!(node->getCameraMask() & flag)) continue;
    clippingAncestors(node, _clips);
    // Neighbours in the draw order often share clips, so the stack is rebuilt just when the list
    // differs. Going from A, B to A, C pops both, then pushes A and C.
    if (_clips != active) {
      for (size_t i = 0; i < active.size(); ++i) painter.popClip();
      for (Node* clip : _clips) {
        // The clip rectangle starts at 0,0 in the ancestor's own space, so that ancestor's
        // transform has to be set before the push.
        painter.setNode(*clip, clip->getNodeToWorldTransform());
        painter.pushClip({0, 0, clip->getContentSize().width, clip->getContentSize().height});
      }
      active = _clips;
    }
    painter.setNode(*node, node->getNodeToWorldTransform());
    drawNode(*node, painter);
  }
  for (size_t i = 0; i < active.size(); ++i) painter.popClip();
}

void SceneDrawer::clippingAncestors(const Node* node, std::vector<Node*>& out) const {
  out.clear();
  if (!_clipTest) return;
  // Starts at the parent, so a clipping node does not clip its own content.
  for (Node* p = node->getParent(); p; p = p->getParent()) {
    if (_clipTest(*p)) out.push_back(p);
  }
  std::reverse(out.begin(), out.end());
}

void SceneDrawer::drawNode(Node& node, NodePainter& painter) {
  // Drawers are tried in the order they were added, and the first to return true ends the drawing
  // of this node.
  for (const ContentDrawer& drawer : _contentDrawers) {
    if (drawer(node, painter)) return;
  }
  const Look& look = node.getLook();
  if (!look.isDrawn()) return;
  const Size& size = node.getContentSize();
  RectF rect{0, 0, size.width, size.height};
  if (look.kind != Look::Kind::Picture) {
    painter.drawLook(look, rect);
    return;
  }
  auto* sprite = dynamic_cast<Sprite*>(&node);
  RectF source;
  if (sprite) {
    const Rect& r = sprite->getTextureRect();
    source = {r.origin.x, r.origin.y, r.size.width, r.size.height};
  }
  if (size == Size::ZERO) {
    // Unsized: the picture at its own size, placed by the anchor.
    const Texture* texture = _renderer.textures().get(look.picture);
    if (!texture) return;
    float w = source.w > 0 ? source.w : static_cast<float>(texture->width());
    float h = source.h > 0 ? source.h : static_cast<float>(texture->height());
    // With anchor 0.5, 0.5 and a 100 by 40 picture, the rectangle is -50, -20, 100, 40, which
    // centres it on the node's origin.
    rect = {-node.getAnchorPoint().x * w, -node.getAnchorPoint().y * h, w, h};
  }
  painter.drawPicturePart(look.picture, rect, source);
}

}  // namespace engine
