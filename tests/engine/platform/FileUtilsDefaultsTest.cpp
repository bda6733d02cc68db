// FileUtilsDefaultsTest.cpp: where the writable directory is when nothing sets it.
// Each case builds a fresh engine after changing the environment the file utilities read then.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/FileUtils.h"
#include "support/TestEngine.h"

using engine::FileUtils;

namespace {

struct EnvCase {
  const char* dataDir;  // KORUMELI_DATA_DIR, null: unset
  const char* xdg;      // XDG_DATA_HOME, null: unset
  const char* home;
  const char* expected;
};

void setOrUnset(const char* name, const char* value) {
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

TEST(FileUtilsDefaults, WritablePathFromTheEnvironment) {
  const EnvCase cases[] = {
      {"/srv/k", "/x/share", "/home/p", "/srv/k/"},
      {"/srv/k/", nullptr, "/home/p", "/srv/k/"},
      {nullptr, "/x/share", "/home/p", "/x/share/korumeli/"},
      {"", "relative/share", "/home/p", "/home/p/.local/share/korumeli/"},
      {nullptr, nullptr, "/home/p", "/home/p/.local/share/korumeli/"},
      {"rel/k", nullptr, "/home/p", nullptr},  // taken from the working directory
  };
  const std::string cwd = std::filesystem::current_path().string();
  for (const auto& c : cases) {
    setOrUnset("KORUMELI_DATA_DIR", c.dataDir);
    setOrUnset("XDG_DATA_HOME", c.xdg);
    setenv("HOME", c.home, 1);
    testing_support::resetEngine();
    const std::string expected = c.expected ? c.expected : cwd + "/" + c.dataDir + "/";
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), expected) << expected;
  }
  FileUtils::getInstance()->setWritablePath("/opt/override");
  EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), "/opt/override/");
  FileUtils::getInstance()->setWritablePath("rel/override");
  EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), cwd + "/rel/override/");
  testing_support::resetEngine();
}

}  // namespace
