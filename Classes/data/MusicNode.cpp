// MusicNode.cpp: paths, look-ups and the build of the browser tree.
#include "data/MusicNode.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "data/ArtistInfo.h"
#include "data/FavoriteMusic.h"
#include "data/MusicInfo.h"

MusicNode::Ptr MusicNode::_root = std::make_shared<MusicNode>("");

namespace {

using Ptr = MusicNode::Ptr;

int decimalValue(const std::string& text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The build's sorts take each record once per node, not at every comparison: with ten
// thousand musics the look-ups were most of the build. A node without a record sorts with
// its neighbours kept in place, as a comparator that answers "not less" would keep it.
const music_info_t* recordOf(const Ptr& node) { return MusicInfo::getInstance()->getInfo(node->getValue()); }
const artist_info_t* artistOf(const Ptr& node) { return ArtistInfo::getInstance()->getInfo(node->getValue()); }

template <typename Record, typename Less>
auto bothThere(Less less) {
  return [less](const Record* a, const Record* b) { return a && b && less(*a, *b); };
}

const auto kByTitleKana =
    bothThere<music_info_t>([](const music_info_t& a, const music_info_t& b) { return a.title_kana < b.title_kana; });
const auto kByNewOrderDescending =
    bothThere<music_info_t>([](const music_info_t& a, const music_info_t& b) { return a.new_order > b.new_order; });
// "new": newest first, and by title reading among equals.
const auto kByNewOrderThenTitleKana = bothThere<music_info_t>([](const music_info_t& a, const music_info_t& b) {
  return a.new_order != b.new_order ? a.new_order > b.new_order : a.title_kana < b.title_kana;
});
const auto kByArtistKana = bothThere<artist_info_t>(
    [](const artist_info_t& a, const artist_info_t& b) { return a.artist_name_kana < b.artist_name_kana; });

// Children of one folder by name, for the build; names are unique there.
class FolderIndex {
 public:
  explicit FolderIndex(Ptr folder) : _folder(std::move(folder)) {}
  // The child of that name, added as a folder when there is none yet.
  Ptr folder(const std::string& name) {
    auto [it, added] = _children.try_emplace(name);
    if (added) it->second = _folder->addChild(std::make_shared<MusicNode>(name));
    return it->second;
  }
  void add(const Ptr& child) { _children.emplace(child->getName(), _folder->addChild(child)); }
  Ptr find(const std::string& name) const {
    auto it = _children.find(name);
    return it == _children.end() ? nullptr : it->second;
  }

 private:
  Ptr _folder;
  std::unordered_map<std::string, Ptr> _children;
};

Ptr music(int id) { return std::make_shared<MusicNode>(MusicNode::TYPE_MUSIC, id); }

}  // namespace

MusicNode::MusicNode(const std::string& name) : _name(name) {}

MusicNode::MusicNode(TYPE type, int value) : _name(std::to_string(value)), _type(type), _value(value) {}

MusicNode::Ptr MusicNode::getRootNode() { return _root; }

void MusicNode::setup() {
  auto root = std::make_shared<MusicNode>("");
  Ptr artistFolder = root->addChild(std::make_shared<MusicNode>(KEY_ARTIST));
  Ptr titleFolder = root->addChild(std::make_shared<MusicNode>(KEY_TITLE));
  Ptr levelFolder = root->addChild(std::make_shared<MusicNode>(KEY_DIFFICULTY));
  Ptr newFolder = root->addChild(std::make_shared<MusicNode>(KEY_NEW));
  root->addChild(std::make_shared<MusicNode>(KEY_FAVORITE));

  FolderIndex artists(artistFolder);
  for (const auto& [artistId, info] : ArtistInfo::getInstance()->getInfoMap()) {
    artists.add(std::make_shared<MusicNode>(TYPE_ARTIST, artistId));
  }

  // A copy of what the walk needs: it must not see the catalogue change under it, and a
  // copy of whole records was over a third of the build for a large library.
  struct placed_t {
    int id, user_id, level_normal, level_hard;
    std::string initial;
  };
  std::vector<placed_t> infos;
  infos.reserve(MusicInfo::getInstance()->getInfoList().size());
  for (const music_info_t& m : MusicInfo::getInstance()->getInfoList()) {
    infos.push_back({m.id, m.user_id, m.level_normal, m.level_hard, getFirstCharacter(m.title_kana)});
  }
  FolderIndex titles(titleFolder);
  FolderIndex levels(levelFolder);
  for (const auto& m : infos) {
    titles.folder(m.initial);
    levels.folder(std::to_string(m.level_hard));
    levels.folder(std::to_string(m.level_normal));
  }
  for (const auto& m : infos) {
    newFolder->addChild(music(m.id));
    if (Ptr artist = artists.find(std::to_string(m.user_id))) artist->addChild(music(m.id));
    titles.folder(m.initial)->addChild(music(m.id));
    levels.folder(std::to_string(m.level_normal))->addChild(music(m.id));
    levels.folder(std::to_string(m.level_hard))->addChild(music(m.id));
  }

  titleFolder->sortChildren([](const Ptr& a, const Ptr& b) { return a->getName() < b->getName(); });
  for (const auto& folder : titleFolder->getChildren()) folder->sortChildrenByKey(recordOf, kByTitleKana);
  levelFolder->sortChildren(
      [](const Ptr& a, const Ptr& b) { return decimalValue(a->getName()) < decimalValue(b->getName()); });
  for (const auto& folder : levelFolder->getChildren()) folder->sortChildrenByKey(recordOf, kByNewOrderDescending);
  artistFolder->sortChildrenByKey(artistOf, kByArtistKana);
  newFolder->sortChildrenByKey(recordOf, kByNewOrderThenTitleKana);  // stable: equal keys keep catalogue order

  for (const auto& category : root->getChildren()) category->trim();
  _root = root;
}

void MusicNode::updateFavoriteMusic() {
  Ptr favorites = _root ? _root->getNode(KEY_FAVORITE) : nullptr;
  if (!favorites) return;
  favorites->removeAllChildren();
  const auto* musics = MusicInfo::getInstance();
  for (int id : FavoriteMusic::getInstance()->getFavoriteMusics()) {
    if (musics->getInfo(id)) favorites->addChild(music(id));
  }
}

MusicNode::Ptr MusicNode::addChild(Ptr child) {
  if (!child) return nullptr;
  child->_parent = weak_from_this();
  _children.push_back(child);
  return child;
}

MusicNode::Ptr MusicNode::getNode(const std::string& path) const {
  return findDescendant(!path.empty() && path[0] == '/' ? path.substr(1) : path);
}

// After the first segment no "/" is dropped: an empty segment names a folder with an
// empty name (musics without a reading), so every getPath() leads back to its node.
MusicNode::Ptr MusicNode::findDescendant(const std::string& path) const {
  const size_t slash = path.find('/');
  const std::string head = path.substr(0, slash);
  auto it = std::find_if(_children.begin(), _children.end(), [&](const Ptr& c) { return c->_name == head; });
  if (it == _children.end()) return nullptr;
  if (slash == std::string::npos) return *it;
  return (*it)->findDescendant(path.substr(slash + 1));
}

void MusicNode::sortChildren(const Less& less) {
  if (less) std::stable_sort(_children.begin(), _children.end(), less);
}

void MusicNode::trim() {
  std::erase_if(_children, [](const Ptr& c) { return c->_type != TYPE_MUSIC && c->_children.empty(); });
}

void MusicNode::removeAllChildren() { _children.clear(); }

std::string MusicNode::getPath() const {
  std::string path = _name;
  for (Ptr node = getParent(); node; node = node->getParent()) path = node->_name + "/" + path;
  return path;
}

bool MusicNode::equals(const Ptr& other) const { return other && other->getPath() == getPath(); }

std::string getFirstCharacter(const std::string& text) {
  if (text.empty()) return {};
  const auto lead = static_cast<unsigned char>(text[0]);
  const size_t length = lead < 0x80 ? 1 : lead <= 0xDF ? 2 : lead < 0xF0 ? 3 : 4;
  return text.substr(0, length);
}
