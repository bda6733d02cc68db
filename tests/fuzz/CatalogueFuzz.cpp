// CatalogueFuzz.cpp: arbitrary bytes as the catalogue document, then the browser
// tree built from whatever was read; every music must be listed under "new" and
// every path must lead back to its node (unless a name on the way holds a "/",
// which a "/"-separated path cannot express: a reading may start with one).
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/ArtistInfo.h"
#include "data/CatalogueReader.h"
#include "data/MusicInfo.h"
#include "data/MusicNode.h"

namespace {

void checkPaths(const MusicNode::Ptr& root, const MusicNode::Ptr& node) {
  if (node->getName().find('/') != std::string::npos) return;
  if (!node->equals(root->getNode(node->getPath()))) __builtin_trap();
  for (const auto& child : node->getChildren()) checkPaths(root, child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MusicInfo::getInstance()->clear();
  ArtistInfo::getInstance()->clear();
  CatalogueReader::read(std::string(reinterpret_cast<const char*>(data), size));
  MusicNode::setup();

  const auto root = MusicNode::getRootNode();
  const auto newFolder = root->getNode(MusicNode::KEY_NEW);
  if (!newFolder || newFolder->getChildren().size() != MusicInfo::getInstance()->getInfoList().size()) {
    __builtin_trap();
  }
  for (const auto& category : root->getChildren()) {
    for (const auto& child : category->getChildren()) checkPaths(root, child);
  }
  return 0;
}
