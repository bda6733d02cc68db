#include <gtest/gtest.h>

#include "base/Log.h"

TEST(Log, LongLinesAreCutNotOverrun) {
  std::string longText(20000, 'x');
  testing::internal::CaptureStderr();
  engine::log("TEST", "%s", longText.c_str());
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.size(), std::string("TEST: ").size() + 8191 + 1);
}
