// DrawOrder.cpp: depth-first collection and the global z sort.
#include "base/DrawOrder.h"

#include <algorithm>

#include "base/MainThread.h"
#include "base/Node.h"

namespace engine {

namespace {

// Flattens a node tree into one draw list: the recursion emits each node between its two groups of
// children, and collectDrawOrder then reorders the list by global z.
void visit(Node* node, std::vector<Node*>& out, bool skipHidden) {
  if (skipHidden && !node->isVisible()) return;
  const auto& children = node->getChildren();
  size_t i = 0;
  // Stops at the first child whose local z is not negative, so the children must already be in
  // local z order; with -1, 2, -3 the last would land after its parent.
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visit(children[i], out, skipHidden);
  out.push_back(node);
  for (; i < children.size(); ++i) visit(children[i], out, skipHidden);
}

}  // namespace

void collectDrawOrder(Node* root, std::vector<Node*>& out, bool skipHidden) {
  KORUMELI_CHECK_MAIN_THREAD();
  out.clear();
  if (!root) return;
  visit(root, out, skipHidden);
  std::stable_sort(out.begin(), out.end(), [](const Node* a, const Node* b) {
    return a->getGlobalZOrder() < b->getGlobalZOrder();
  });
}

}  // namespace engine
