// ChartReaders.h: which reader reads a chart file, by its extension, and which files
// are archives of whole sets. A new format is one line in ChartReaders.cpp. Any thread.
#pragma once

#include <string>
#include <string_view>

#include "library/ImportedChart.h"

namespace library {

// A reader takes the file's bytes and the name it was found under.
using chart_reader_t = read_result_t (*)(std::string_view bytes, std::string_view fileName);

class ChartReaders {
 public:
  // The reader for a file name's extension (any case), or null.
  static chart_reader_t find(std::string_view fileName);
  static bool isArchive(std::string_view fileName);  // ".osz"
  // The extensions, archives first, for messages: ".osz, .osu".
  static std::string describe();
};

}  // namespace library
