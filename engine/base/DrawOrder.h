// DrawOrder.h: the order in which a tree is drawn, shared by the renderer
// (first to last) and the touch dispatcher (last to first, top-most first).
// Depth first: a node's children with local z below 0, the node, its other
// children; then a stable sort by global z (lower first), so a global z of 0
// keeps tree order. Reads the tree only, on the main thread.
#pragma once

#include <vector>

namespace engine {

class Node;

// skipHidden: leave out hidden nodes and everything below them (drawing);
// touch dispatch keeps them, and widgets test visibility themselves.
void collectDrawOrder(Node* root, std::vector<Node*>& out, bool skipHidden);

}  // namespace engine
