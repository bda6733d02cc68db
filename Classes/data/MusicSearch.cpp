// MusicSearch.cpp: the folded index and the search folder.
#include "data/MusicSearch.h"

#include "data/ArtistInfo.h"
#include "data/MusicInfo.h"
#include "data/TextFolding.h"

namespace {

MusicSearch* gInstance = nullptr;

// Between fields, so that a query never matches across two of them; a typed query
// holds no control characters.
constexpr char FIELD_SEPARATOR = '\x1F';

}  // namespace

MusicSearch* MusicSearch::getInstance() {
  if (!gInstance) gInstance = new MusicSearch();
  return gInstance;
}

void MusicSearch::releaseInstance() {
  delete gInstance;
  gInstance = nullptr;
}

// An unknown id gives an empty text, which no query that folds to something can match.
std::string MusicSearch::indexText(int musicId) {
  const music_info_t* music = MusicInfo::getInstance()->getInfo(musicId);
  if (!music) return {};
  std::string text;
  text.reserve(music->title.size() + music->title_kana.size() + music->artist_name.size() + 32);
  auto add = [&text](const std::string& field) {
    if (field.empty()) return;
    text += TextFolding::fold(field);
    text += FIELD_SEPARATOR;
  };
  add(music->title);
  add(music->title_kana);
  add(music->artist_name);
  // The artist's reading is kept in the artist record, not in the music's. A music whose user_id
  // has no such record can still be found by its other fields.
  if (const artist_info_t* artist = ArtistInfo::getInstance()->getInfo(music->user_id)) {
    add(artist->artist_name_kana);
  }
  return text;
}

void MusicSearch::prepare() {
  const MusicNode::Ptr root = MusicNode::getRootNode();
  const MusicNode::Ptr musics = root ? root->getNode(MusicNode::KEY_NEW) : nullptr;
  const size_t count = musics ? musics->getChildren().size() : 0;
  // An expired _indexedRoot locks to null and would equal a missing root, so the last test keeps
  // that case from passing as up to date. Without a tree the entries are emptied instead.
  if (_indexedRoot.lock() == root && _indexedCount == count && root) return;
  _entries.clear();
  _entries.reserve(count);
  if (musics) {
    // Each entry gets a node of its own, since addChild() sets the parent. Adding the tree's node
    // to the search folder would make its getPath() lead there instead of to "new".
    for (const MusicNode::Ptr& music : musics->getChildren())
      _entries.push_back({std::make_shared<MusicNode>(MusicNode::TYPE_MUSIC, music->getValue()),
                          indexText(music->getValue())});
  }
  _indexedRoot = root;
  _indexedCount = count;
}

MusicNode::Ptr MusicSearch::search(std::string_view query) {
  const MusicNode::Ptr root = MusicNode::getRootNode();
  if (!root) return nullptr;
  MusicNode::Ptr folder = root->getNode(KEY_SEARCH);
  // setup() builds no search folder, so the first search in each new tree adds one.
  if (!folder) folder = root->addChild(std::make_shared<MusicNode>(KEY_SEARCH));
  // Emptied before the return for a blank query, so that earlier finds don't stay listed. The
  // nodes themselves live on in _entries for the next search.
  folder->removeAllChildren();
  prepare();
  const std::string folded = TextFolding::fold(query);
  if (folded.empty()) return folder;
  for (const entry_t& entry : _entries)
    if (entry.text.find(folded) != std::string::npos) folder->addChild(entry.node);
  return folder;
}
