// TestMain.cpp: the main of every GoogleTest program: the tests run inside one engine context.
// The games they start show the Japanese texts whatever the machine's locale; a test of
// another language sets its own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/TestEngine.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("LANGUAGE", "ja", 1);
  testing_support::startEngine();
  const int status = RUN_ALL_TESTS();
  testing_support::stopEngine();
  return status;
}
