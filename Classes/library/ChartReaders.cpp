// ChartReaders.cpp: the table of formats.
#include "library/ChartReaders.h"

#include <array>

#include "library/BmsChartReader.h"
#include "library/EntryPath.h"
#include "library/OsuChartReader.h"
#include "library/StepManiaChartReader.h"

namespace library {

namespace {

// Chooses the reader for a chart by comparing the file name's extension with a fixed table of
// function pointers; a second table lists the archive extensions. The lookups and the text for
// messages are all made from these two tables, so a new row reaches both at once.
struct reader_entry_t {
  const char* extension;
  chart_reader_t read;
};

// Extensions must be written in lower case with their dot, because extensionOf returns them so:
// "Song.BME" is looked up as ".bme".
constexpr std::array kReaders = {
    reader_entry_t{".osu", &OsuChartReader::read},
    reader_entry_t{".bms", &BmsChartReader::read},
    reader_entry_t{".bme", &BmsChartReader::read},
    reader_entry_t{".bml", &BmsChartReader::read},
    reader_entry_t{".sm", &StepManiaChartReader::read},
    reader_entry_t{".ssc", &StepManiaChartReader::read},
};

constexpr std::array kArchives = {".osz"};

}  // namespace

chart_reader_t ChartReaders::find(std::string_view fileName) {
  const std::string extension = EntryPath::extensionOf(fileName);
  for (const reader_entry_t& entry : kReaders) {
    if (extension == entry.extension) return entry.read;
  }
  // A name without an extension gives "", which equals no row and ends here too.
  return nullptr;
}

bool ChartReaders::isArchive(std::string_view fileName) {
  const std::string extension = EntryPath::extensionOf(fileName);
  for (const char* archive : kArchives) {
    if (extension == archive) return true;
  }
  return false;
}

std::string ChartReaders::describe() {
  std::string text;
  // The separator goes in only once text holds something, so the list neither starts nor ends with
  // a comma.
  for (const char* archive : kArchives) text += (text.empty() ? "" : ", ") + std::string(archive);
  for (const reader_entry_t& entry : kReaders) text += (text.empty() ? "" : ", ") + std::string(entry.extension);
  return text;
}

}  // namespace library
