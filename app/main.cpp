// The program's entry: one running copy, the log and settings files, the switches. The main window
// comes with its own issue; until then the program says what it can do.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "common/Globals.h"
#include "platform/FileIO.h"
#include "platform/Log.h"
#include "platform/SingleInstance.h"

int main(int argc, char** argv) {
  TSingleInstanceLock instance;
  // A second copy leaves silently: no window, no message, no log line.
  if (!instance.Acquire("SW_OXR_Mutex")) return -1;
  try {
    const std::string logPath = LogFilePath();
    TrimLogFile(logPath);
    OpenGlobalIni();
    ForceDirectories(ExtractFilePath(logPath));
    LogFile().Open(logPath);
    ScanCommandLine(std::vector<std::string>(argv, argv + argc));
    if (MakeSystemKeyboardState()->DebugChordHeld()) DebugMode = 1;
    LogMessage("WinMain", "START");
    std::printf("OXR %s\n", OXR_VERSION_TEXT);
    std::printf("The main window is not built yet. Libraries present: platform, common, model, lang,\n"
                "automation, link, generator, deploy; the virtual controller answers the link protocol\n"
                "(see its README).\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "OXR: %s\n", e.what());
    LogFile().Close();
    return 1;
  } catch (...) {
    LogFile().Close();
    return 1;
  }
  LogFile().Close();
  return 0;
}
