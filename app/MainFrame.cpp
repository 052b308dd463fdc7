#include "app/MainFrame.h"

#include "platform/FileIO.h"
#include "platform/IniFile.h"

bool WriteProbe(const std::string& documentsDir) {
  return ForceDirectories(documentsDir) && WriteFileAtomic(JoinPath(documentsDir, "OXR.tmp"), "ok\n");
}

bool StoreClosingState(TMemIniFile& globalIni, bool connected) {
  globalIni.WriteInteger("MainSetup", "LastConnection", connected ? 1 : 0);
  return globalIni.UpdateFile();
}
