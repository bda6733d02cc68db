// TextBreaks.cpp: break opportunities by character class, the greedy line filler, the ellipsis.
#include "base/TextBreaks.h"

#include <algorithm>
#include <string_view>

#include "base/Utf8.h"

namespace engine {

namespace {

// Marks that may not start a line: closing brackets and punctuation, small kana,
// the prolonged sound mark and iteration marks.
constexpr std::u32string_view kNoStart =
    U"、。，．・：；？！‼⁇⁈⁉゛゜ヽヾゝゞ々〻ー―‐゠–〜～…‥"
    U"）］｝」』】〕〉》〙〗〟’”｠»›"
    U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
    U"ｧｨｩｪｫｯｬｭｮｰ｡､｣"
    U")]},.!?:;%";
// Marks that may not end a line: opening brackets.
constexpr std::u32string_view kNoEnd = U"（［｛「『【〔〈《〘〖〝‘“｟«‹｢([{";

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }
bool in(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }
bool isAlnum(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }

std::string trimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  if (text.size() >= 3 && text.compare(text.size() - 3, 3, "\xE3\x80\x80") == 0) text.resize(text.size() - 3);
  return text;
}

}  // namespace

bool isIdeographic(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FDF)      // radicals
         || (c >= 0x3000 && c <= 0x30FF)   // CJK punctuation, hiragana, katakana
         || (c >= 0x31C0 && c <= 0x31FF)   // strokes, small katakana
         || (c >= 0x3200 && c <= 0x4DBF)   // enclosed, compatibility, extension A
         || (c >= 0x4E00 && c <= 0x9FFF)   // unified ideographs
         || (c >= 0xF900 && c <= 0xFAFF)   // compatibility ideographs
         || (c >= 0xFE30 && c <= 0xFE4F)   // compatibility forms
         || (c >= 0xFF00 && c <= 0xFFEF)   // half- and full-width forms
         || (c >= 0x20000 && c <= 0x3FFFF);  // extensions B and later
}

bool canBreakBetween(char32_t before, char32_t after) {
  if (isSpace(after)) return false;  // spaces stay at the end of the line
  if (in(kNoStart, after) || in(kNoEnd, before)) return false;
  if (isSpace(before)) return true;
  if (isIdeographic(before) || isIdeographic(after)) return true;
  return before == U'-' && isAlnum(after);
}

std::vector<std::string> breakLines(const std::string& paragraph, float width, const TextMeasure& measure) {
  const std::vector<CodePoint> points = codePoints(paragraph);
  std::vector<std::string> lines;
  auto text = [&](size_t from, size_t to) {  // code points [from, to)
    const size_t begin = from < points.size() ? points[from].offset : paragraph.size();
    const size_t end = to < points.size() ? points[to].offset : paragraph.size();
    return paragraph.substr(begin, end - begin);
  };
  size_t start = 0;
  while (start < points.size()) {
    size_t lastBreak = 0;  // 0: none since start
    size_t cut = points.size();
    for (size_t i = start; i < points.size(); ++i) {
      if (i > start && canBreakBetween(points[i - 1].value, points[i].value)) lastBreak = i;
      if (i == start || isSpace(points[i].value)) continue;
      if (measure(text(start, i + 1)) > width) {
        cut = lastBreak ? lastBreak : i;
        break;
      }
    }
    lines.push_back(trimRight(text(start, cut)));
    start = cut;
    while (start < points.size() && isSpace(points[start].value)) ++start;
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

std::string ellipsize(const std::string& line, float width, const TextMeasure& measure) {
  if (measure(line) <= width) return line;
  if (measure(kEllipsis) > width) return "";
  const std::vector<CodePoint> points = codePoints(line);
  auto cutAt = [&](size_t count) {
    return trimRight(line.substr(0, count < points.size() ? points[count].offset : line.size())) + kEllipsis;
  };
  size_t low = 0, high = points.size();  // cutAt(low) fits; find the largest that does
  while (low < high) {
    const size_t mid = (low + high + 1) / 2;
    if (measure(cutAt(mid)) <= width) low = mid;
    else high = mid - 1;
  }
  return cutAt(low);
}

}  // namespace engine
