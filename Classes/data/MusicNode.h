// MusicNode.h: the music browser tree (artist, title reading, level, new, favourites)
// built from the catalogue, with nodes addressed by "/"-separated paths.
// Main thread only.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class MusicNode : public std::enable_shared_from_this<MusicNode> {
 public:
  enum TYPE {
    TYPE_FOLDER = 0,  // category, first-character group or level
    TYPE_ARTIST = 1,  // value: artist_id
    TYPE_MUSIC = 2,   // value: music id
  };

  // Names of the category folders under the root.
  static constexpr const char* KEY_ARTIST = "artist";
  static constexpr const char* KEY_TITLE = "title";
  static constexpr const char* KEY_DIFFICULTY = "difficulty";
  static constexpr const char* KEY_NEW = "new";
  static constexpr const char* KEY_FAVORITE = "favorite";

  using Ptr = std::shared_ptr<MusicNode>;
  using Less = std::function<bool(const Ptr&, const Ptr&)>;

  explicit MusicNode(const std::string& name);  // a folder
  MusicNode(TYPE type, int value);              // named by the decimal text of value
  virtual ~MusicNode() = default;

  // ---- the tree
  static Ptr getRootNode();
  // Builds a new tree from MusicInfo and ArtistInfo and makes it the root; the old tree
  // lives on while someone holds its nodes.
  static void setup();
  // Refills "favorite" from FavoriteMusic: ids known to the catalogue, ascending.
  static void updateFavoriteMusic();

  // ---- children
  // Appends child (which must be held by a shared_ptr), makes this node its parent, returns it.
  Ptr addChild(Ptr child);
  // The descendant at path ("/title/あ" or "title/あ"), null when a segment is missing.
  Ptr getNode(const std::string& path) const;
  // Stable sort of the children.
  void sortChildren(const Less& less);
  // The same by a key taken once per child (keyOf(child)), ordered by less(keyA, keyB):
  // for keys found in the catalogue, which costs a look-up each.
  template <typename KeyOf, typename KeyLess>
  void sortChildrenByKey(KeyOf keyOf, KeyLess less);
  // Drops the children that are not musics and have no children; the rest keep their order.
  void trim();
  void removeAllChildren();

  // ---- this node
  std::string getPath() const;  // "/artist/12/1024"; the root's path is ""
  bool equals(const Ptr& other) const;  // same path; false for null
  Ptr getParent() const { return _parent.lock(); }  // null for the root or a dropped tree
  const std::vector<Ptr>& getChildren() const { return _children; }
  const std::string& getName() const { return _name; }
  TYPE getType() const { return _type; }
  int getValue() const { return _value; }

 private:
  Ptr findDescendant(const std::string& path) const;  // path relative to this node

  static Ptr _root;

  // Weak: a node held by a screen must not dangle when its tree is replaced.
  std::weak_ptr<MusicNode> _parent;
  std::vector<Ptr> _children;
  std::string _name;
  TYPE _type = TYPE_FOLDER;
  int _value = 0;
};

template <typename KeyOf, typename KeyLess>
void MusicNode::sortChildrenByKey(KeyOf keyOf, KeyLess less) {
  using Key = decltype(keyOf(_children.front()));
  std::vector<std::pair<Key, Ptr>> keyed;
  keyed.reserve(_children.size());
  for (Ptr& child : _children) {
    Key key = keyOf(child);
    keyed.emplace_back(std::move(key), std::move(child));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [&less](const auto& a, const auto& b) { return less(a.first, b.first); });
  for (size_t i = 0; i < keyed.size(); ++i) _children[i] = std::move(keyed[i].second);
}

// The first UTF-8 character of text, by the length its first byte announces
// (cut short at the end of the text); "" for "".
std::string getFirstCharacter(const std::string& text);
