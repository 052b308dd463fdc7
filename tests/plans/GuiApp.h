#pragma once
// Drawing text needs a GUI application; the plan tests make one offscreen the first time they draw.
#include <QGuiApplication>
#include <cstdlib>

inline void EnsureGuiApp() {
  if (QGuiApplication::instance()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "test_plans";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
}
