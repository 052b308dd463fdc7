#include "app/MainFrame.h"

#include "common/FileOperations.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"

std::vector<TAvailableLanguage> ScanLanguageFiles(const std::string& langFolder) {
  std::vector<std::string> files;
  FindFilesRecursive(langFolder, "*.lng", &files, "");
  std::vector<TAvailableLanguage> languages;
  for (const auto& path : files) {
    const std::string name = ExtractFileName(path);
    const size_t underscore = name.find('_');
    if (underscore == std::string::npos) continue;
    const auto lcid = ParseInt(name.substr(0, underscore));
    if (!lcid || *lcid <= 0 || *lcid > 0xFFFF) continue;
    const std::string display = GetLanguageDisplayName(int(*lcid));
    if (display.empty()) continue;
    languages.push_back({display, int(*lcid)});
  }
  return languages;
}

bool WriteProbe(const std::string& documentsDir) {
  return ForceDirectories(documentsDir) && WriteFileAtomic(JoinPath(documentsDir, "OXR.tmp"), "ok\n");
}

bool StoreClosingState(TMemIniFile& globalIni, bool connected) {
  globalIni.WriteInteger("MainSetup", "LastConnection", connected ? 1 : 0);
  return globalIni.UpdateFile();
}
