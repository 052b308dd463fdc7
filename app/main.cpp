// The program's entry: one running copy, the log and settings files, the switches, the splash
// screen while the main window is built, then the window's message loop.
#include <QApplication>
#include <QFileSystemWatcher>
#include <cstdio>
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
  // A second copy of the same user leaves with -1 and no log line; it brings the running copy's
  // window forward, so the user sees where the program is.
  if (!instance.Acquire("SW_OXR_Mutex")) {
    if (instance.HeldElsewhere()) {
      const bool asked = TSingleInstanceLock::AskHolderToComeForward("SW_OXR_Mutex");
      std::fprintf(stderr, "OXR is already running for this user%s.\n",
                   asked ? "; its window is brought forward" : "");
    } else {
      std::fprintf(stderr, "OXR cannot start: its single-instance lock cannot be made (%s).\n",
                   instance.Error().c_str());
    }
    return -1;
  }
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
        // A refused second copy writes the raise file: the window comes forward. The file is made
        // (in place, as the watch needs) before it is watched.
        QFileSystemWatcher raise;
        const QString raisePath = QString::fromStdString(TSingleInstanceLock::RaiseFileName("SW_OXR_Mutex"));
        if (!raisePath.isEmpty() && TSingleInstanceLock::AskHolderToComeForward("SW_OXR_Mutex")) {
          raise.addPath(raisePath);
          QObject::connect(&raise, &QFileSystemWatcher::fileChanged, &main, [&raise, &main](const QString& path) {
            if (!raise.files().contains(path)) raise.addPath(path);
            if (main.isMinimized()) main.showNormal();
            main.raise();
            main.activateWindow();
            QApplication::alert(&main);
          });
        }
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
