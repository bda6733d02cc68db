// ImportCommand.cpp: the data directory, the importer, and its lines.
#include "library/ImportCommand.h"

#include "library/ChartReaders.h"
#include "library/EntryPath.h"
#include "library/LibraryImporter.h"
#include "library/LibraryIndex.h"
#include "platform/FileUtils.h"

namespace library {

namespace {

// Runs an import from parsed options and reports it on the two streams it is given. run checks the
// paths, opens the index unless this is a dry run, gives the importer a PrintingListener, and
// turns the summary into an exit status. The listener writes results to one stream and progress to
// the other while the importer works, so only the final error line is left for run.
class PrintingListener : public ImportListener {
 public:
  PrintingListener(std::FILE* out, std::FILE* err) : _out(out), _err(err) {}

  void imported(int32_t musicId, int difficulty, const std::string& chartName, bool already) override {
    // Control characters in the chart's name are replaced, since a line break there would split
    // the result line.
    std::fprintf(_out, "%s music=%d difficulty=%d chart=%s\n", already ? "already" : "imported", musicId, difficulty,
                 EntryPath::printable(chartName).c_str());
  }
  void skipped(const std::string& file, const std::string& reason) override {
    std::fprintf(_out, "skip file=%s reason=%s\n", file.c_str(), EntryPath::printable(reason).c_str());
  }
  // Written as it comes: the text brings its own line ends, and fputs gives '%' no special
  // meaning.
  void dryRun(const std::string& lines) override { std::fputs(lines.c_str(), _out); }
  void progress(size_t done, size_t total) override {
    std::fflush(_out);  // the result lines of a set come before its progress line
    std::fprintf(_err, "progress done=%zu total=%zu\n", done, total);
  }

 private:
  // Both streams belong to the caller and are not closed here.
  std::FILE* _out;
  std::FILE* _err;
};

}  // namespace

void ImportCommand::registerOptions(engine::CommandLine& commandLine) {
  commandLine.addOption(DRY_RUN_OPTION, "", "with import: print what each chart would be, write nothing");
}

std::string ImportCommand::usage(const std::string& program) {
  return "   or: " + program + " import [--dry-run] [options] PATH...  (" + ChartReaders::describe() + ", or folders of them)\n";
}

int ImportCommand::run(const engine::AppOptions& options, const std::vector<std::string>& paths, std::FILE* out,
                       std::FILE* err, const import_limits_t& limits) {
  if (paths.empty()) {
    std::fprintf(out, "error import needs at least one path\n");
    return 2;
  }
  const bool dryRun = options.hasGameOption(DRY_RUN_OPTION);
  // Declared outside the block because the importer gets a pointer to it below; being declared
  // earlier, it is also destroyed after the importer. In a dry run it is never opened.
  LibraryIndex index;
  if (!dryRun) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Must come before getWritablePath, or --data-dir would not take effect on the path read next.
    if (!options.dataDir.empty()) files->setWritablePath(options.dataDir);
    const std::string dataDir = files->getWritablePath();
    // The directory is created first, and the index is opened only if that worked.
    if (!files->createDirectory(dataDir) || !index.open(dataDir)) {
      std::fprintf(out, "error cannot open the library in %s\n", EntryPath::printable(dataDir).c_str());
      return 1;
    }
  }
  PrintingListener listener(out, err);
  LibraryImporter::options_t importOptions;
  importOptions.dryRun = dryRun;
  importOptions.limits = limits;
  importOptions.threads = LibraryImporter::defaultThreads();
  // A dry run passes null for the index, so the importer has no library to write to.
  LibraryImporter importer(dryRun ? nullptr : &index, importOptions, &listener);
  const import_summary_t summary = importer.importPaths(paths);
  // Skipped files alone do not cause a failure status: if the summary counts anything, the result
  // is 0. Otherwise the first failure is shown, or a general text when none was recorded.
  if (!summary.anything()) {
    std::fprintf(out, "error %s\n",
                 EntryPath::printable(summary.firstFailure.empty() ? "nothing to import" : summary.firstFailure).c_str());
    return 1;
  }
  return 0;
}

}  // namespace library
