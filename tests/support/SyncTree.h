// SyncTree.h: a content tree with a big catalogue for runs of the start-up sync, made
// from the demo tree's files under new names: each music its own jacket and preview,
// each artist its own picture, so every asset is its own download. Files are hard links
// where the file system allows (a tree of thousands of musics costs no space), else copies.
//
//   const std::string tree = testing_support::makeSyncTree(KORUMELI_CONTENT_DIR, dir, 300);
//   for (const std::string& path : testing_support::syncAssets(tree)) ...
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Makes the tree of musics under root (kept when it is already there) and returns root,
// or "" when the demo tree cannot be read or a file cannot be made. The packages are
// there too, so a play from the tree works.
std::string makeSyncTree(const std::string& demoDir, const std::string& root, int musics);

// The paths, relative to the tree, of what a sync of it from nothing downloads, in the
// game's queue order: artist pictures by ascending id, then per music its jacket and preview.
std::vector<std::string> syncAssets(const std::string& root);

}  // namespace testing_support
