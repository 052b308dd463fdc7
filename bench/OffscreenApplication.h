#pragma once
// The QApplication of a benchmark of a window's own work, on the offscreen platform: the platform is
// chosen before the application exists, else it is the desktop's, or none where no display is.
#include <QApplication>

#include <cstdlib>

class TOffscreenApplication {
 public:
  explicit TOffscreenApplication(char** argv) : FPlatform(), FApp(FArgc, argv) {}

 private:
  struct TPlatform {
    TPlatform() { setenv("QT_QPA_PLATFORM", "offscreen", 1); }
  };
  TPlatform FPlatform;
  int FArgc = 1;
  QApplication FApp;
};
