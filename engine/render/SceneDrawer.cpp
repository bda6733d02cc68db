// SceneDrawer.cpp: camera passes, the depth-first walk, clipping and global z order.
#include "render/SceneDrawer.h"

#include <algorithm>

#include "base/Camera.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "base/Size.h"
#include "render/PerspectiveView.h"

namespace engine {

namespace {
constexpr auto kDefaultFlag = static_cast<unsigned short>(CameraFlag::DEFAULT);

ViewportPolicy policyOf(ResolutionPolicy p) {
  return p == ResolutionPolicy::EXACT_FIT ? ViewportPolicy::Stretch : ViewportPolicy::ShowAll;
}
}  // namespace

SceneDrawer::~SceneDrawer() { uninstall(); }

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
    _renderer.setDesignResolution(design.width, design.height, policyOf(_director->getResolutionPolicy()));
  }
  _screenshots.beforeFrame(_renderer);
  Canvas& canvas = _renderer.beginFrame(_clear);
  if (scene) {
    const Viewport& vp = _renderer.viewport();
    std::vector<Camera*> cameras = scene->getCameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->getDepth() < b->getDepth(); });
    bool ownDefault = std::any_of(cameras.begin(), cameras.end(), [](Camera* c) {
      return static_cast<unsigned short>(c->getCameraFlag()) == kDefaultFlag;
    });
    if (!ownDefault) {
      drawPass(scene, canvas, PerspectiveView::forDesign(vp.designWidth(), vp.designHeight()).viewProjection(),
               kDefaultFlag);
    }
    for (Camera* camera : cameras) {
      drawPass(scene, canvas, camera->getViewProjectionMatrix(),
               static_cast<unsigned short>(camera->getCameraFlag()));
    }
  }
  _renderer.endFrame();
}

void SceneDrawer::drawPass(Scene* scene, Canvas& canvas, const Mat4& viewProjection, unsigned short flag) {
  _items.clear();
  _lifted.clear();
  collect(scene, Mat4{}, flag);
  std::stable_sort(_lifted.begin(), _lifted.end(),
                   [](const Item& a, const Item& b) { return a.node->getGlobalZOrder() < b.node->getGlobalZOrder(); });
  NodePainter painter(_renderer, canvas);
  const Viewport& vp = canvas.viewport();
  painter.setCamera(viewProjection, NodePainter::seesDesignPlane(viewProjection, vp.designWidth(), vp.designHeight()));
  int clipDepth = 0;
  auto firstAbove = std::find_if(_lifted.begin(), _lifted.end(), [](const Item& i) { return i.node->getGlobalZOrder() > 0; });
  for (auto it = _lifted.begin(); it != firstAbove; ++it) run(*it, painter, clipDepth);
  for (const Item& item : _items) run(item, painter, clipDepth);
  for (auto it = firstAbove; it != _lifted.end(); ++it) run(*it, painter, clipDepth);
}

void SceneDrawer::collect(Node* node, const Mat4& parentWorld, unsigned short flag) {
  if (!node->isVisible()) return;
  sizeFromPicture(*node);
  Mat4 world = parentWorld * node->getNodeToParentTransform();
  bool clips = _clipTest && _clipTest(*node);
  if (clips) _items.push_back({ItemKind::PushClip, node, world});
  auto addSelf = [&] {
    if (!(node->getCameraMask() & flag)) return;
    (node->getGlobalZOrder() == 0.0f ? _items : _lifted).push_back({ItemKind::Draw, node, world});
  };
  const auto& children = node->getChildren();
  size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collect(children[i], world, flag);
  addSelf();
  for (; i < children.size(); ++i) collect(children[i], world, flag);
  if (clips) _items.push_back({ItemKind::PopClip, node, world});
}

void SceneDrawer::run(const Item& item, NodePainter& painter, int& clipDepth) {
  switch (item.kind) {
    case ItemKind::Draw:
      painter.setNode(*item.node, item.world);
      drawNode(*item.node, painter);
      break;
    case ItemKind::PushClip: {
      painter.setNode(*item.node, item.world);
      const Size& size = item.node->getContentSize();
      painter.pushClip({0, 0, size.width, size.height});
      ++clipDepth;
      break;
    }
    case ItemKind::PopClip:
      if (clipDepth > 0) {
        painter.popClip();
        --clipDepth;
      }
      break;
  }
}

void SceneDrawer::drawNode(Node& node, NodePainter& painter) {
  for (const ContentDrawer& drawer : _contentDrawers) {
    if (drawer(node, painter)) return;
  }
  const Look& look = node.getLook();
  if (!look.isDrawn()) return;
  const Size& size = node.getContentSize();
  painter.drawLook(look, {0, 0, size.width, size.height});
}

void SceneDrawer::sizeFromPicture(Node& node) {
  const Look& look = node.getLook();
  if (look.kind != Look::Kind::Picture || node.getContentSize().width != 0.0f || node.getContentSize().height != 0.0f) return;
  if (const Texture* t = _renderer.textures().get(look.picture)) {
    node.setContentSize(Size(static_cast<float>(t->width()), static_cast<float>(t->height())));
  }
}

}  // namespace engine
