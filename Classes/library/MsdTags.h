// MsdTags.h: the tag syntax under StepMania's .sm and .ssc files: "#NAME:value:value...;".
// "//" starts a comment to the end of the line, "\" takes the next character as it is, and
// a '#' first on a line while a tag is still open ends that tag (a forgotten ';', which
// StepMania forgives too; counted). Pure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace library {

struct msd_tag_t {
  std::string name;                 // upper case, trimmed
  std::vector<std::string> values;  // as written between the ':' (untrimmed); at least one
};

class MsdTags {
 public:
  // The file's tags in order; *malformed (when not null) counts tags that had no ';'.
  static std::vector<msd_tag_t> read(std::string_view text, int* malformed = nullptr);
};

}  // namespace library
