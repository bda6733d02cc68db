// ScriptWaitFileTest.cpp: wait-file lets frames run until a file appears, fails with
// its line once its time is out, and refuses a time that is not a count of seconds.
#include "ScriptRunnerFixture.h"

#include <fstream>

using ScriptWaitFileTest = ScriptRunnerFixture;

TEST_F(ScriptWaitFileTest, WaitsUntilTheFileExistsThenGoesOn) {
  const std::string flag = dir + "/go";
  ASSERT_TRUE(load("wait-file " + flag + " 600\nquit\n"));
  run(10);
  EXPECT_FALSE(runner.isFinished());
  std::ofstream(flag) << "1";
  run(2);
  EXPECT_TRUE(runner.isFinished());
  EXPECT_EQ(exitCode, 0) << runner.getFailure();
}

TEST_F(ScriptWaitFileTest, FailsWithItsLineWhenTheTimeRunsOut) {
  ASSERT_TRUE(load("wait 1\nwait-file " + dir + "/never 0\nquit\n"));
  run(1000);
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(runner.getFailure().rfind("test.txt:2: wait-file: no file " + dir + "/never after 0 s", 0), 0u)
      << runner.getFailure();
}

TEST_F(ScriptWaitFileTest, RefusesATimeThatIsNotACountOfSeconds) {
  for (const char* bad : {"x", "-1", "1.5", "99999"}) {
    EXPECT_FALSE(load(std::string("wait-file a ") + bad + "\n")) << bad;
    EXPECT_EQ(error, std::string("test.txt:1: \"") + bad + "\" is not a number of seconds");
  }
  EXPECT_FALSE(load("wait-file\n"));
  EXPECT_EQ(error, "test.txt:1: wait-file takes 1 to 2 arguments");
}
