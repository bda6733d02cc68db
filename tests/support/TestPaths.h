// TestPaths.h: where the test programs find their fixtures and the build tree.
#pragma once

#include <string>

namespace testing_support {

// Absolute path of a fixture under tests/data ("charts/basic.xml").
std::string dataPath(const std::string& relative);

// Absolute path under the build tree ("content/configs/configs.json").
std::string buildPath(const std::string& relative);

// A fresh empty directory under the system's temporary folder, removed when
// the process exits normally.
std::string makeTempDir(const std::string& prefix);

}  // namespace testing_support
