// CatalogueFuzz.cpp: arbitrary bytes as the catalogue document, then the browser
// tree built from whatever was read; every music must be listed under "new" and
// every path must lead back to its node (unless a name on the way holds a "/",
// which a "/"-separated path cannot express: a reading may start with one). The
// search folds whatever texts were read, and finds the first musics by their titles.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/ArtistInfo.h"
#include "data/CatalogueReader.h"
#include "data/MusicInfo.h"
#include "data/MusicNode.h"
#include "data/MusicSearch.h"
#include "data/TextFolding.h"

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

  int searched = 0;
  for (const music_info_t& music : MusicInfo::getInstance()->getInfoList()) {
    if (++searched > 8) break;
    const auto found = MusicSearch::getInstance()->search(music.title);
    if (TextFolding::fold(music.title).empty()) continue;  // finds nothing
    bool listed = false;
    for (const auto& node : found->getChildren()) listed = listed || node->getValue() == music.id;
    if (!listed) __builtin_trap();
  }
  return 0;
}
