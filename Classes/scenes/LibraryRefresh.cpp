// LibraryRefresh.cpp: join, rebuild, show.
#include "scenes/LibraryRefresh.h"

#include "data/MusicNode.h"
#include "library/LocalCatalogue.h"
#include "platform/Utils.h"
#include "scenes/MusicListController.h"
#include "scenes/SelectScene.h"

// Rebuilds the browser tree from the joined catalogue, then points an existing select screen at
// the new tree. The list's path is text, so it can be looked up again after the old nodes are
// replaced; if nothing of it is left, the list opens at KEY_NEW.
void LibraryRefresh::apply() {
  library::LocalCatalogue::getInstance()->join();
  MusicNode::setup();
  MusicNode::updateFavoriteMusic();  // a new tree's favourites folder starts empty
  SelectScene* select = SelectScene::s_instance;
  MusicListController* lists = select ? select->getListController() : nullptr;
  if (!lists) return;
  const std::string path = nearestPath(lists->getCurrentPath());
  lists->setupList(path.empty() ? MusicNode::KEY_NEW : path, false);
}

std::string LibraryRefresh::nearestPath(const std::string& path) {
  std::string nearest;
  MusicNode::Ptr node = MusicNode::getRootNode();
  for (const std::string& name : Utils::splitPath(path)) {
    node = node ? node->getNode(name) : nullptr;
    if (!node) break;
    // Only names that were found are added: "artist/12/345" without 345 gives "artist/12", and a
    // leading slash is kept when the path had one.
    nearest += (nearest.empty() && !path.starts_with("/") ? "" : "/") + name;
  }
  return nearest;
}
