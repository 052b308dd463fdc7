#include "app/SplashWait.h"

#include <QEventLoop>
#include <QTimer>

void WaitShowingWindows(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  // Input is left for later: the main window is not shown yet and the splash takes no clicks.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}
