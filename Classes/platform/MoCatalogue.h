// MoCatalogue.h: the translations of a compiled GNU gettext catalogue (".mo", as msgfmt
// writes it), read into memory. A file that is short, of another kind or whose tables
// point outside it gives an empty catalogue, never a crash.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class MoCatalogue {
 public:
  // Replaces the entries by the file's; false (and empty) when it cannot be read or is malformed.
  bool load(const std::string& path);
  bool parse(std::string_view bytes);

  // The translation of msgid, or null when the catalogue has none. Plural entries answer
  // their singular with the first form; the header entry (empty msgid) is left out.
  const std::string* find(std::string_view msgid) const;
  size_t size() const { return _entries.size(); }
  void clear() { _entries.clear(); }

  static constexpr uint32_t MAGIC = 0x950412de;

 private:
  std::unordered_map<std::string, std::string> _entries;
};
