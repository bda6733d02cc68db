// RefPtrTest.cpp: the owning handle's counts: copies, moves, resets, conversions.
#include <gtest/gtest.h>

#include <utility>

#include "base/AutoreleasePool.h"
#include "base/Node.h"
#include "base/RefPtr.h"

using namespace engine;

namespace {

// A node that reports its destruction, made without the autorelease pool so that
// only the handles under test own it.
class Probe : public Node {
 public:
  explicit Probe(bool* freed) : _freed(freed) {}
  ~Probe() override { *_freed = true; }

 private:
  bool* _freed;
};

}  // namespace

TEST(RefPtr, CopiesRetainMovesHandOverAndTheLastHandleFrees) {
  bool freed = false;
  RefPtr<Probe> first(new Probe(&freed));
  first->release();  // the handle is now the only owner
  EXPECT_EQ(first->getReferenceCount(), 1u);
  {
    RefPtr<Probe> copy = first;
    EXPECT_EQ(first->getReferenceCount(), 2u);
    RefPtr<Probe> moved = std::move(copy);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(moved->getReferenceCount(), 2u) << "a move leaves the count alone";
    RefPtr<Node> base = std::move(moved);  // the converting move too
    EXPECT_EQ(base->getReferenceCount(), 2u);
    RefPtr<Node> baseCopy = first;
    EXPECT_EQ(first->getReferenceCount(), 3u);
  }
  EXPECT_EQ(first->getReferenceCount(), 1u);
  EXPECT_FALSE(freed);
  first = nullptr;
  EXPECT_TRUE(freed);
}

TEST(RefPtr, ResettingToTheObjectItAloneKeepsDoesNotFreeIt) {
  bool freed = false;
  RefPtr<Probe> only(new Probe(&freed));
  only->release();
  only.reset(only.get());
  ASSERT_FALSE(freed);
  EXPECT_EQ(only->getReferenceCount(), 1u);
  RefPtr<Probe>& alias = only;
  only = alias;
  ASSERT_FALSE(freed);
  only = std::move(alias);  // self-move keeps the object
  ASSERT_FALSE(freed);
  EXPECT_EQ(only->getReferenceCount(), 1u);

  bool otherFreed = false;
  only.reset(new Probe(&otherFreed));  // the new one is held, the old one freed
  EXPECT_TRUE(freed);
  EXPECT_EQ(only->getReferenceCount(), 2u);
  only->release();
  only.reset();
  EXPECT_TRUE(otherFreed);
}

TEST(RefPtr, KeepsACreatedObjectPastTheFramesDrain) {
  RefPtr<Node> held(Node::create());
  AutoreleasePool::getInstance().drain();
  EXPECT_EQ(held->getReferenceCount(), 1u);
}
