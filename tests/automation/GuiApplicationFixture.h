#pragma once
// Drawing tests of the headless library: pictures with text need a QGuiApplication, made once,
// offscreen unless the environment names a platform.
#include <gtest/gtest.h>

#include <QGuiApplication>

class GuiApplicationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QGuiApplication::instance()) app_ = new QGuiApplication(argc, argv);
  }
  static inline QGuiApplication* app_ = nullptr;
};
