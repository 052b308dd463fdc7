// The program's entry: one running copy, the log and settings files, the switches, the splash
// screen while the main window is built, then the window's message loop.
#include <QApplication>
#include <QThread>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/Frm_main.h"
#include "app/Frm_splashscreen.h"
#include "app/Startup.h"
#include "common/Globals.h"
#include "deploy/ProjectRestore.h"
#include "platform/FileIO.h"
#include "platform/Log.h"
#include "platform/SingleInstance.h"

int main(int argc, char** argv) {
  TSingleInstanceLock instance;
  // A second copy leaves silently: no window, no message, no log line.
  if (!instance.Acquire("SW_OXR_Mutex")) return -1;
  int result = 0;
  try {
    const std::string logPath = LogFilePath();
    TrimLogFile(logPath);
    OpenGlobalIni();
    ForceDirectories(ExtractFilePath(logPath));
    LogFile().Open(logPath);
    QApplication app(argc, argv);
    const std::vector<std::string> args(argv, argv + argc);
    ScanCommandLine(args);
    if (MakeSystemKeyboardState()->DebugChordHeld()) DebugMode = 1;
    QApplication::setApplicationName("Halvex");
    LogMessage("WinMain", "START");
    // Only one copy runs, so a staging folder now is one a killed restore left.
    FinishInterruptedRestores(ProjectsFolder());
    TfrmSplashScreen splash(nullptr, args);
    splash.show();
    QApplication::processEvents();
    TfrmMain main(args);
    if (!NoSplashScreen) QThread::msleep(2000);
    splash.hide();
    main.show();
    result = QApplication::exec();
    LogMessage("WinMain", "END");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "OXR: %s\n", e.what());
    LogMessage("WinMain", std::string("catch::") + e.what());
    result = 1;
  } catch (...) {
    LogMessage("WinMain", "catch::");
    result = 1;
  }
  LogFile().Close();
  return result;
}
