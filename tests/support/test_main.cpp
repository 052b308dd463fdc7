/*
 * Prepares the test environment, then hands the command line to GoogleTest.
 */
#include <gtest/gtest.h>

#include "TestEnvironment.h"

int main(int argc, char** argv) {
  InitTestEnvironment();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
