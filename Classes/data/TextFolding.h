// TextFolding.h: the one spelling the music search compares, so that a query matches
// however a catalogue or a keyboard wrote the same words. Any thread.
//
// An NFKC-like fold of the ranges titles mix, nothing more: full-width ASCII and every
// width of space become ASCII; half-width katakana become full-width; katakana become
// hiragana; Latin capitals (ASCII, Latin-1, Latin Extended-A) become small letters; a
// voiced or semi-voiced sound mark (combining, spacing or half-width) joins the kana
// before it when such a kana exists; runs of spaces become one space, none at the ends.
// Other characters pass unchanged, and so do bytes that are not UTF-8.
#pragma once

#include <string>
#include <string_view>

class TextFolding {
 public:
  static std::string fold(std::string_view utf8);
};
