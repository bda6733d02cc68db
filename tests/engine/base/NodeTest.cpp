// NodeTest.cpp: tree order, lookups, transforms, cascading and ownership.
#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/Camera.h"
#include "base/Director.h"
#include "base/EaseInOut.h"
#include "base/MoveTo.h"
#include "base/Node.h"
#include "base/Scene.h"
#include "base/Sprite.h"

using namespace engine;

namespace {

// Makes a node that only the autorelease pool holds until a parent takes it, so a test that gives
// no parent and keeps no reference must not touch it after draining. The z value counts only when
// a parent is given.
Node* named(const char* name, int z = 0, Node* parent = nullptr) {
  Node* n = Node::create();
  n->setName(name);
  if (parent) parent->addChild(n, z);
  return n;
}

}  // namespace

TEST(Node, ChildrenSortByZThenArrival) {
  Node* root = Node::create();
  named("a", 1, root);
  named("b", -1, root);
  named("c", 1, root);
  named("d", 0, root);
  std::string order;
  for (Node* c : root->getChildren()) order += c->getName();
  // b has z -1 and d has 0; a and c tie at 1 and keep the order they were added in.
  EXPECT_EQ(order, "bdac");
  // Changing z on a child already in the tree must re-sort the parent's list: b goes from -1 to 5,
  // from first place to last, without being added again.
  root->getChildByName("b")->setLocalZOrder(5);
  order.clear();
  for (Node* c : root->getChildren()) order += c->getName();
  EXPECT_EQ(order, "dacb");
  AutoreleasePool::getInstance().drain();
}

TEST(Node, FindsChildrenByPath) {
  Node* root = Node::create();
  Node* a = named("a", 0, root);
  Node* b = named("b", 0, a);
  Node* c = named("c", 0, b);
  EXPECT_EQ(root->getChildByPath("a/b/c"), c);
  EXPECT_EQ(root->getChildByPath("a"), a);
  // One missing step fails the whole path, though a node named c does exist further down.
  EXPECT_EQ(root->getChildByPath("a/x/c"), nullptr);
  EXPECT_EQ(root->getChildByPath("a/b/c/d"), nullptr);
  // An empty path names no child; it does not mean the root itself.
  EXPECT_EQ(root->getChildByPath(""), nullptr);
  EXPECT_EQ(root->getChildByName("b"), nullptr);  // names are not searched in depth
  AutoreleasePool::getInstance().drain();
}

// The typed look-ups answer null for a missing child and for one of another type.
TEST(Node, TypedLookUpsByNameAndPath) {
  Node* root = Node::create();
  Node* group = named("group", 0, root);
  Sprite* picture = Sprite::create();
  group->addChild(picture, 0, "picture");
  EXPECT_EQ(root->getChildByName<Node>("group"), group);
  EXPECT_EQ(root->getChildByName<Sprite>("group"), nullptr);
  EXPECT_EQ(root->getChildByName<Sprite>("missing"), nullptr);
  // The type is asked of the last step only: group is a plain Node, yet the path through it still
  // finds the Sprite.
  EXPECT_EQ(root->getChildByPath<Sprite>("group/picture"), picture);
  EXPECT_EQ(root->getChildByPath<Scene>("group/picture"), nullptr);
  EXPECT_EQ(root->getChildByPath<Sprite>("group/missing"), nullptr);
  EXPECT_EQ(root->getChildByPath<Sprite>("missing/picture"), nullptr);
  AutoreleasePool::getInstance().drain();
}

TEST(Node, ParentOwnsChildren) {
  Node* root = Node::create();
  // Without this reference the drain below would free the root, and the child with it.
  root->retain();
  Node* child = named("child", 0, root);
  AutoreleasePool::getInstance().drain();
  EXPECT_EQ(child->getReferenceCount(), 1u);  // only the parent holds it
  // removeChild gives up the parent's reference, the only one left. This one takes the count from
  // 1 to 2 and the removal back to 1, so the child can still be read afterwards.
  child->retain();
  root->removeChild(child);
  EXPECT_EQ(child->getParent(), nullptr);
  EXPECT_EQ(child->getReferenceCount(), 1u);
  child->release();
  root->release();
}

TEST(Node, TransformsAndConversions) {
  Node* parent = Node::create();
  parent->setPosition(100, 50);
  parent->setScale(2.0f);
  Node* child = Node::create();
  child->setContentSize(Size(10, 20));
  child->setAnchorPoint(Vec2(0.5f, 0.5f));
  child->setPosition(10, 10);
  parent->addChild(child);
  Vec2 world = child->convertToWorldSpace(Vec2(0, 0));  // bottom-left of the content
  // The anchor lies at half of (10, 20), which is (5, 10) inside the content, so the bottom-left
  // corner sits at (5, 0) in the parent. Scaled by 2 and moved by (100, 50), that is (110, 50).
  EXPECT_FLOAT_EQ(world.x, 100 + 2 * (10 - 5));
  EXPECT_FLOAT_EQ(world.y, 50 + 2 * (10 - 10));
  Vec2 back = child->convertToNodeSpace(world);
  EXPECT_NEAR(back.x, 0.0f, 1e-4);
  EXPECT_NEAR(back.y, 0.0f, 1e-4);
  // The AR form measures from the anchor point instead of the corner, so the size drops out: 100 +
  // 2 * 10 and 50 + 2 * 10.
  Vec2 centre = child->convertToWorldSpaceAR(Vec2::ZERO);
  EXPECT_FLOAT_EQ(centre.x, 120.0f);
  EXPECT_FLOAT_EQ(centre.y, 70.0f);

  child->setRotation(90.0f);  // clockwise: the content's +x points down
  // One unit to the right becomes (0, -1) after the turn and (0, -2) after the parent's scale,
  // which takes (120, 70) to (120, 68).
  Vec2 right = child->convertToWorldSpaceAR(Vec2(1, 0));
  EXPECT_NEAR(right.x, 120.0f, 1e-4);
  EXPECT_NEAR(right.y, 68.0f, 1e-4);
  AutoreleasePool::getInstance().drain();
}

TEST(Node, OpacityAndColourCascade) {
  Node* root = Node::create();
  Node* mid = named("mid", 0, root);
  Node* leaf = named("leaf", 0, mid);
  root->setOpacity(128);
  mid->setOpacity(128);
  // Opacities multiply down the tree: 128 * 128 / 255 is about 64.25, kept as 64. The leaf's own
  // opacity is full and changes nothing.
  EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
  // This shields only what lies below mid: the leaf returns to its own 255, while mid still shows
  // the 64 it gets together with the root.
  mid->setCascadeOpacityEnabled(false);
  EXPECT_EQ(leaf->getDisplayedOpacity(), 255);
  EXPECT_EQ(mid->getDisplayedOpacity(), 64);
  // Colour still reaches the leaf, because only the opacity cascade was switched off at mid.
  root->setColor(Color3B(255, 0, 128));
  EXPECT_EQ(leaf->getDisplayedColor(), Color3B(255, 0, 128));
  Node* late = named("late", 0, mid);  // a child added later inherits at once
  EXPECT_EQ(late->getDisplayedColor(), Color3B(255, 0, 128));
  root->setCameraMask(4);
  EXPECT_EQ(late->getCameraMask(), 4);
  AutoreleasePool::getInstance().drain();
}

TEST(Node, RemovalDuringEnterIsSafe) {
  // A child that removes its next sibling on enter: the sibling is skipped, not entered.
  struct Remover : Node {
    Node* victim = nullptr;
    void onEnter() override {
      Node::onEnter();
      if (victim) victim->removeFromParent();
    }
  };
  Node* root = Node::create();
  auto* remover = new Remover();
  remover->autorelease();
  root->addChild(remover);
  // The higher z puts the victim after the remover, so the root's walk reaches the remover first
  // and the victim is gone before its turn.
  Node* victim = named("victim", 1, root);
  remover->victim = victim;
  victim->retain();
  root->onEnter();
  EXPECT_FALSE(victim->isRunning());
  EXPECT_EQ(victim->getParent(), nullptr);
  EXPECT_EQ(root->getChildrenCount(), 1u);
  // The root belongs to no scene, so the test pairs its own onEnter with this call.
  root->onExit();
  victim->release();
  AutoreleasePool::getInstance().drain();
}

TEST(Node, MoveToWithEaseArrivesAndFinishes) {
  Scene* scene = Scene::create();
  Director::getInstance()->runWithScene(scene);
  Director::getInstance()->mainLoop(1.0f / 60);
  Node* n = Node::create();
  scene->addChild(n);
  n->runAction(EaseInOut::create(MoveTo::create(1.0f, Vec2(100, 0)), 2.0f));
  ASSERT_EQ(n->getNumberOfRunningActions(), 1u);
  float halfway = 0.0f;
  // Half of one second is 30 frames, but the value is read after the 31st: the action's first
  // frame only starts its clock. Were that frame counted too, the curve would give about 53.3,
  // outside the tolerance.
  for (int i = 0; i < 31; ++i) {
    Director::getInstance()->mainLoop(1.0f / 60);
    if (i == 30) halfway = n->getPositionX();
  }
  EXPECT_NEAR(halfway, 50.0f, 0.5f);  // symmetric curve: half way at half time
  // These make 71 frames in all, more than the action needs, so the node must also stay on its
  // target without overshooting.
  for (int i = 0; i < 40; ++i) Director::getInstance()->mainLoop(1.0f / 60);
  EXPECT_FLOAT_EQ(n->getPositionX(), 100.0f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  Director::getInstance()->end();
}

TEST(Camera, RegistersWithItsSceneAndProjectsTheTargetToTheCentre) {
  Director* d = Director::getInstance();
  Scene* scene = Scene::create();
  d->runWithScene(scene);
  d->mainLoop(1.0f / 60);
  Node* layer = Node::create();
  scene->addChild(layer);
  Size size = d->getWinSize();
  float eye = d->getZEye();
  Camera* camera = Camera::createFacingScreen(size, eye, CameraFlag::USER2);
  // The camera hangs under a layer, not directly under the scene, so registering has to find the
  // scene through its ancestors.
  layer->addChild(camera);
  ASSERT_EQ(scene->getCameras().size(), 1u);
  EXPECT_EQ(static_cast<int>(scene->getCameras()[0]->getCameraFlag()), 4);
  Mat4 vp = camera->getViewProjectionMatrix();
  // Projected coordinates run from -1 to 1 across the view, so the middle of the design area must
  // land on 0 and its top edge, checked below, on 1.
  Vec3 centre = vp.transformPoint(Vec3(size.width / 2, size.height / 2, 0));
  EXPECT_NEAR(centre.x, 0.0f, 1e-4);
  EXPECT_NEAR(centre.y, 0.0f, 1e-4);
  // At the eye distance a 60° view shows exactly the design height.
  Vec3 top = vp.transformPoint(Vec3(size.width / 2, size.height, 0));
  EXPECT_NEAR(top.y, 1.0f, 1e-3);
  camera->removeFromParent();
  EXPECT_TRUE(scene->getCameras().empty());
  d->end();
}
