#include "app/MainFrame.h"

#include <cstdio>
#include <fstream>
#include <ios>

#include "platform/FileIO.h"
#include "platform/IniFile.h"

bool WriteProbe(const std::string& documentsDir) {
  // Written and renamed as a save is, but not flushed to the disk: the probe holds nothing to keep,
  // and the connection dialog waits for it.
  if (!ForceDirectories(documentsDir)) return false;
  const std::string target = JoinPath(documentsDir, "OXR.tmp"), temporary = TemporaryBeside(target);
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out.write("ok\n", 3);
  out.close();
  if (!out.fail() && std::rename(temporary.c_str(), target.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

bool StoreClosingState(TMemIniFile& globalIni, bool connected) {
  globalIni.WriteInteger("MainSetup", "LastConnection", connected ? 1 : 0);
  return globalIni.UpdateFile();
}
