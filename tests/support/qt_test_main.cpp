/*
 * Runs the tests inside a QApplication, offscreen unless the caller has chosen a platform.
 */
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "TestEnvironment.h"

int main(int argc, char** argv) {
  InitTestEnvironment();
  // Set before the QApplication, which picks its platform while being constructed; the 0 keeps a
  // value already set.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
