// UtilsNodesTest.cpp: placing nodes at the edges of the visible area and applying a setting to a subtree.
#include "base/Director.h"
#include "base/MoveTo.h"
#include "base/Node.h"
#include "platform/Utils.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {

// Builds a chain of three nodes, root, child and grandchild, so that a setter which stops after
// one level is noticed.
class UtilsNodes : public ::testing::Test {
 protected:
  void SetUp() override {
    root = engine::Node::create();
    // The test takes its own reference to root only, and TearDown gives it back before the engine
    // is reset. The other two are held through the tree, so their pointers are good only while
    // root lives.
    root->retain();
    child = engine::Node::create();
    grandchild = engine::Node::create();
    root->addChild(child);
    child->addChild(grandchild);
  }
  void TearDown() override {
    root->release();
    testing_support::resetEngine();
  }
  engine::Node* root = nullptr;
  engine::Node* child = nullptr;
  engine::Node* grandchild = nullptr;
};

TEST_F(UtilsNodes, EdgesFollowTheVisibleArea) {
  auto* director = engine::Director::getInstance();
  director->setDesignResolutionSize(960, 540, engine::ResolutionPolicy::SHOW_ALL);
  // Read after the design resolution is set, since the visible area depends on it.
  const engine::Vec2 origin = director->getVisibleOrigin();
  const engine::Size size = director->getVisibleSize();
  // A starting point away from the edges: X still being 5 after the move to the top shows that
  // only Y changed.
  root->setPosition(5, 7);
  Utils::setPositionTop(root);
  EXPECT_FLOAT_EQ(root->getPositionY(), origin.y + size.height);
  EXPECT_FLOAT_EQ(root->getPositionX(), 5);
  Utils::setPositionBottom(root);
  EXPECT_FLOAT_EQ(root->getPositionY(), origin.y);
  Utils::setPositionRight(root);
  EXPECT_FLOAT_EQ(root->getPositionX(), origin.x + size.width);
  Utils::setPositionLeft(root);
  EXPECT_FLOAT_EQ(root->getPositionX(), origin.x);
  Utils::setPositionTop(nullptr);
}

TEST_F(UtilsNodes, RecursiveSettersReachEveryDescendant) {
  // Starting at child rather than root shows both limits: the starting node is included, and its
  // parent is left alone.
  Utils::setGlobalZOrderRecursive(child, 3.0f);
  EXPECT_FLOAT_EQ(root->getGlobalZOrder(), 0.0f);
  EXPECT_FLOAT_EQ(child->getGlobalZOrder(), 3.0f);
  EXPECT_FLOAT_EQ(grandchild->getGlobalZOrder(), 3.0f);

  const engine::Color3B red(255, 0, 0);
  Utils::setColorRecursive(root, red);
  for (auto* node : {root, child, grandchild}) EXPECT_EQ(node->getColor().g, 0);
  Utils::setColorRecursive(nullptr, red);
  Utils::setGlobalZOrderRecursive(nullptr, 1.0f);
}

TEST_F(UtilsNodes, FirstActionIsTheOldestRunning) {
  EXPECT_EQ(Utils::getFirstAction(root), nullptr);
  EXPECT_EQ(Utils::getFirstAction(nullptr), nullptr);
  // Both actions are of the same type, so the pointer comparison can only succeed by order of
  // starting.
  engine::Action* first = root->runAction(engine::MoveTo::create(1.0f, engine::Vec2(10, 10)));
  root->runAction(engine::MoveTo::create(2.0f, engine::Vec2(20, 20)));
  EXPECT_EQ(Utils::getFirstAction(root), first);
}

}  // namespace
