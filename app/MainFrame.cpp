#include "app/MainFrame.h"

#include "deploy/DeployFiles.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"

bool WriteProbe(const std::string& documentsDir) {
  // Written and renamed as a save is, but not flushed to the disk: the probe holds nothing to keep,
  // and the connection dialog waits for it.
  return ForceDirectories(documentsDir) && WriteFileUnflushed(JoinPath(documentsDir, "OXR.tmp"), "ok\n", nullptr);
}

bool StoreClosingState(TMemIniFile& globalIni, bool connected) {
  globalIni.WriteInteger("MainSetup", "LastConnection", connected ? 1 : 0);
  return globalIni.UpdateFile();
}
