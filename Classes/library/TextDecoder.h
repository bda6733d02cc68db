// TextDecoder.h: the text of a chart file as UTF-8, whatever it was written in. Charts made
// with Japanese tools are mostly Shift_JIS (Windows' code page 932); newer ones UTF-8.
// Pure and safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace library {

class TextDecoder {
 public:
  // Valid UTF-8 comes back as it is (a leading byte-order mark dropped); anything else is
  // read as CP932 and converted with iconv, each byte it cannot map becoming U+FFFD.
  // *convertedFromShiftJis (when not null) tells which of the two happened.
  static std::string toUtf8(std::string_view bytes, bool* convertedFromShiftJis = nullptr);

  static bool isValidUtf8(std::string_view bytes);
};

}  // namespace library
