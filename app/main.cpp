// The program's entry: one running copy, the log and settings files, the switches, the splash
// screen while the main window is built, then the window's message loop.
#include <QApplication>
#include <optional>
#include <string>
#include <vector>

#include "app/Frm_main.h"
#include "app/Frm_splashscreen.h"
#include "app/SplashWait.h"
#include "app/Startup.h"
#include "app/StartupErrors.h"
#include "automation/Alarm.h"
#include "common/Globals.h"
#include "deploy/ProjectRestore.h"
#include "platform/FileIO.h"
#include "platform/Log.h"
#include "platform/SingleInstance.h"

namespace {
constexpr int kSplashMilliseconds = 2000;
}  // namespace

int main(int argc, char** argv) {
  TSingleInstanceLock instance;
  // A second copy leaves silently: no window, no message, no log line.
  if (!instance.Acquire("SW_OXR_Mutex")) return -1;
  std::optional<QApplication> app;
  const int result = RunReportingErrors(
      [&] {
        const std::string logPath = LogFilePath();
        TrimLogFile(logPath);
        // A new alarm user's access code is a setting; the IO editor warns while a user still has it.
        ReadDefaultUserPIN(OpenGlobalIni());
        ForceDirectories(ExtractFilePath(logPath));
        LogFile().Open(logPath);
        app.emplace(argc, argv);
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
        if (!NoSplashScreen) WaitShowingWindows(kSplashMilliseconds);
        splash.hide();
        main.show();
        const int loop = QApplication::exec();
        LogMessage("WinMain", "END");
        return loop;
      },
      [&app](const std::string& text) {
        if (app) ShowStartupError(text);
      });
  LogFile().Close();
  return result;
}
