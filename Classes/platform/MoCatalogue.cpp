// MoCatalogue.cpp: the .mo layout is a header of 32-bit words (magic, revision, count,
// offsets of the original and the translated string tables), in either byte order; each
// table holds a length and an offset per string.
#include "platform/MoCatalogue.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

class Words {
 public:
  Words(std::string_view bytes, bool swapped) : _bytes(bytes), _swapped(swapped) {}

  bool at(uint64_t offset, uint32_t& out) const {
    if (offset + 4 > _bytes.size()) return false;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const auto byte = static_cast<uint32_t>(static_cast<unsigned char>(_bytes[offset + i]));
      v |= _swapped ? byte << (8 * (3 - i)) : byte << (8 * i);
    }
    out = v;
    return true;
  }

  // String n of the table at offset; false when its entry, its bytes or the NUL after them
  // lie outside the file.
  bool string(uint32_t table, uint32_t n, std::string_view& out) const {
    uint32_t length = 0, offset = 0;
    const uint64_t entry = uint64_t(table) + uint64_t(n) * 8;
    if (!at(entry, length) || !at(entry + 4, offset)) return false;
    if (uint64_t(offset) + length + 1 > _bytes.size() || _bytes[offset + length] != '\0') return false;
    out = _bytes.substr(offset, length);
    return true;
  }

 private:
  std::string_view _bytes;
  bool _swapped;
};

// Plural entries keep their forms NUL-separated: the first is the singular.
std::string_view firstForm(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

bool MoCatalogue::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    _entries.clear();
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return parse(bytes);
}

bool MoCatalogue::parse(std::string_view bytes) {
  _entries.clear();
  uint32_t magic = 0;
  if (!Words(bytes, false).at(0, magic)) return false;
  // Written on a machine of the other byte order, the magic reads reversed.
  const bool swapped = magic != MAGIC;
  const Words words(bytes, swapped);
  uint32_t revision = 0, count = 0, originals = 0, translations = 0;
  if (!words.at(0, magic) || magic != MAGIC || !words.at(4, revision) || (revision >> 16) > 1 ||
      !words.at(8, count) || !words.at(12, originals) || !words.at(16, translations)) {
    return false;
  }
  if (uint64_t(count) * 8 > bytes.size()) return false;  // a count no table of this file can hold
  for (uint32_t n = 0; n < count; ++n) {
    std::string_view original, translation;
    if (!words.string(originals, n, original) || !words.string(translations, n, translation)) {
      _entries.clear();
      return false;
    }
    original = firstForm(original);
    if (original.empty()) continue;
    _entries.emplace(std::string(original), std::string(firstForm(translation)));
  }
  return true;
}

const std::string* MoCatalogue::find(std::string_view msgid) const {
  const auto it = _entries.find(std::string(msgid));
  return it == _entries.end() || it->second.empty() ? nullptr : &it->second;
}
