// MsdTags.cpp: one pass over the characters.
#include "library/MsdTags.h"

namespace library {

namespace {

// Only the ends are trimmed and only ASCII letters change, so spaces inside a name and UTF-8 bytes
// pass through as they are.
std::string trimmedUpper(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  std::string out = s.substr(first, last - first + 1);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

std::vector<msd_tag_t> MsdTags::read(std::string_view text, int* malformed) {
  std::vector<msd_tag_t> tags;
  std::vector<std::string> parts;  // name, then the values, of the open tag
  bool open = false;
  bool lineStart = true;
  int unterminated = 0;
  // Needs an open tag, since it reads parts[0]. A tag without ':' gets one empty value, so
  // values[0] can be read on every tag.
  auto close = [&]() {
    msd_tag_t tag;
    tag.name = trimmedUpper(parts[0]);
    tag.values.assign(parts.begin() + 1, parts.end());
    if (tag.values.empty()) tag.values.emplace_back();
    tags.push_back(std::move(tag));
    open = false;
  };
  auto start = [&]() {
    parts.assign(1, std::string());
    open = true;
  };

  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Stops just before the newline, so the next turn still sees it and sets lineStart. This
    // applies inside an open tag too.
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
      continue;
    }
    // Kept from before this character, since a '#' clears lineStart itself. "#A:1\n#B:2;" gives A
    // with "1\n", B with "2", and one malformed tag.
    const bool wasLineStart = lineStart;
    if (c == '\n') lineStart = true;
    else if (c != ' ' && c != '\t' && c != '\r') lineStart = false;
    if (!open) {
      if (c == '#') start();
      continue;
    }
    if (c == '\\' && i + 1 < text.size()) {
      parts.back() += text[++i];
    } else if (c == ':') {
      parts.emplace_back();
    } else if (c == ';') {
      close();
    } else if (c == '#' && wasLineStart) {
      ++unterminated;
      close();
      start();
    } else {
      parts.back() += c;
    }
  }
  if (open) {
    ++unterminated;
    close();
  }
  if (malformed) *malformed = unterminated;
  return tags;
}

}  // namespace library
