// ImportCommand.h: `korumeli import [--dry-run] PATH...`, the game's subcommand for putting
// .osz archives, chart files and folders of them into the local library. It opens no
// window, no sound device and no content server; the game's options (--data-dir, ...)
// apply before or after the word "import". Standard output, one line each:
//
//   imported music=ID difficulty=D chart=NAME   a playable chart, now in the library
//   already music=ID difficulty=D chart=NAME    a playable chart that was there already
//   skip file=NAME reason=REASON                a chart, entry or path that does not import
//   error REASON                                nothing could be imported (exit status 1)
//
// With --dry-run nothing is written (not even the index) and each playable chart's
// DryRunPrinter lines take the place of its "imported" line. Standard error gets a
// "progress done=N total=M" line after each set, and the log.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/AppOptions.h"
#include "platform/CommandLine.h"
#include "library/SetSource.h"

namespace library {

class ImportCommand {
 public:
  static constexpr const char* WORD = "import";
  static constexpr const char* DRY_RUN_OPTION = "dry-run";

  static void registerOptions(engine::CommandLine& commandLine);
  static std::string usage(const std::string& program);  // the help text's line under "usage:"

  // paths: the words after "import". The exit status: 0 when some chart is (or already
  // was) in the library, or was printed in a dry run; 1 when nothing was; 2 without paths.
  static int run(const engine::AppOptions& options, const std::vector<std::string>& paths, std::FILE* out,
                 std::FILE* err, const import_limits_t& limits = {});
};

}  // namespace library
