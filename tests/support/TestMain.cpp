// TestMain.cpp: the main of every GoogleTest program: the tests run inside one engine context.
#include <gtest/gtest.h>

#include "support/TestEngine.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  testing_support::startEngine();
  const int status = RUN_ALL_TESTS();
  testing_support::stopEngine();
  return status;
}
