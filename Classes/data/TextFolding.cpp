// TextFolding.cpp: code point by code point: width, case, kana, then the sound marks.
#include "data/TextFolding.h"

#include <cstdint>

namespace {

constexpr char32_t INVALID_BASE = 0x110000;  // a byte that is not UTF-8, carried as INVALID_BASE + byte
constexpr char32_t VOICED_MARK = 0x3099;      // combining voiced sound mark (dakuten)
constexpr char32_t SEMI_VOICED_MARK = 0x309A;

// U+FF61..U+FF9F, half-width punctuation and katakana, as their full-width forms.
constexpr char16_t HALF_WIDTH_KANA[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,  // ｡｢｣､･ｦｧｨｩｪｫ
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA,          // ｬｭｮｯｰｱｲｳｴｵ
    0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD,          // ｶｷｸｹｺｻｼｽｾｿ
    0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE,          // ﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉ
    0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2,          // ﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓ
    0x30E4, 0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3,          // ﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝ
    VOICED_MARK, SEMI_VOICED_MARK,                                                            // ﾞﾟ
};

// Reads one code point at text[at] and moves at past it; a byte that does not start a
// well-formed sequence is taken alone.
char32_t decode(std::string_view text, size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  const char32_t invalid = INVALID_BASE + lead;
  if (length == 1) return text[at++];
  if (length == 0 || at + length > text.size()) return ++at, invalid;
  char32_t cp = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return ++at, invalid;
    cp = (cp << 6) | (next & 0x3F);
  }
  static constexpr char32_t SHORTEST[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < SHORTEST[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return ++at, invalid;
  at += length;
  return cp;
}

void encode(char32_t cp, std::string& out) {
  if (cp >= INVALID_BASE) {
    out += static_cast<char>(cp - INVALID_BASE);
  } else if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool isSpace(char32_t cp) {
  return cp == ' ' || (cp >= '\t' && cp <= '\r') || cp == 0x00A0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200A) ||
         cp == 0x202F || cp == 0x205F;
}

char32_t foldWidth(char32_t cp) {
  if (cp >= 0xFF01 && cp <= 0xFF5E) return cp - 0xFEE0;
  if (cp >= 0xFF61 && cp <= 0xFF9F) return HALF_WIDTH_KANA[cp - 0xFF61];
  if (cp == 0x309B) return VOICED_MARK;  // the spacing marks as the combining ones
  if (cp == 0x309C) return SEMI_VOICED_MARK;
  return cp;
}

char32_t foldCase(char32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  if (cp < 0xC0 || cp > 0x17E) return cp;
  if (cp <= 0xDE) return cp == 0xD7 ? cp : cp + 32;  // not the multiplication sign
  if (cp == 0x178) return 0xFF;
  const bool evenUpper = (cp >= 0x100 && cp <= 0x12F) || (cp >= 0x132 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177);
  const bool oddUpper = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
  return (evenUpper && cp % 2 == 0) || (oddUpper && cp % 2 == 1) ? cp + 1 : cp;
}

// Katakana as hiragana. ヷヸヹヺ have no hiragana of their own: they come out as their
// base and a voiced mark, as ﾜﾞ and ワ゛ do.
char32_t foldKana(char32_t cp, bool& voiced) {
  voiced = false;
  if (cp >= 0x30A1 && cp <= 0x30F6) return cp - 0x60;
  if (cp == 0x30FD || cp == 0x30FE) return cp - 0x60;  // ヽヾ
  if (cp >= 0x30F7 && cp <= 0x30FA) {
    voiced = true;
    return 0x308F + (cp - 0x30F7);
  }
  return cp;
}

// The hiragana that base and mark make together, or 0.
char32_t compose(char32_t base, char32_t mark) {
  const bool voicedRow = (base >= 0x304B && base <= 0x3062 && base % 2 == 1) || base == 0x3064 || base == 0x3066 ||
                         base == 0x3068;  // か..ぢ, つ, て, と
  const bool hRow = base >= 0x306F && base <= 0x307B && (base - 0x306F) % 3 == 0;  // は ひ ふ へ ほ
  if (mark == VOICED_MARK) {
    if (voicedRow || hRow) return base + 1;
    if (base == 0x3046) return 0x3094;  // う
    if (base == 0x309D) return 0x309E;  // ゝ
  } else if (mark == SEMI_VOICED_MARK && hRow) {
    return base + 2;
  }
  return 0;
}

}  // namespace

std::string TextFolding::fold(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  char32_t last = 0;  // the last code point written, 0 at the start and after a space
  bool spacePending = false;
  auto put = [&](char32_t cp) {
    if (spacePending && !out.empty()) out += ' ';
    spacePending = false;
    encode(cp, out);
    last = cp;
  };
  for (size_t at = 0; at < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[at]);
    if (byte > ' ' && byte < 0x7F) {  // most of a Latin title: no table, no code point
      put(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
      ++at;
      continue;
    }
    char32_t cp = decode(utf8, at);
    if (isSpace(cp)) {
      spacePending = true;
      last = 0;
      continue;
    }
    bool voiced = false;
    cp = foldKana(foldCase(foldWidth(cp)), voiced);
    if (cp == VOICED_MARK || cp == SEMI_VOICED_MARK) {
      if (const char32_t joined = compose(last, cp)) {
        size_t start = out.size() - 1;  // back over the base's bytes
        while ((static_cast<unsigned char>(out[start]) & 0xC0) == 0x80) --start;
        out.resize(start);
        put(joined);
        continue;
      }
    }
    put(cp);
    if (voiced) put(VOICED_MARK);
  }
  return out;
}
