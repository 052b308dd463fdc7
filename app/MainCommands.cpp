/*
 * Works out which controls an access level may use and which help file to open. It touches no
 * window: the caller applies the returned rows by control name.
 */
#include "app/MainCommands.h"

#include "common/SpecialFolders.h"
#include "platform/FileIO.h"

std::vector<TAccessRule> AccessRules(const TAccessInputs& in) {
  // Staff is every level except alUser, so it includes admins. A connected admin in trade-fair
  // mode still gets actProjectOpen but not actProjectNew.
  const bool staff = in.Level != alUser;
  const bool admin = in.Level == alAdmin;
  return {
      {"actSaveConfigToSYS", false, !in.TradeFair && staff && in.Connected},
      {"actSystemSetup", false, !in.TradeFair && staff && in.Connected},
      {"actShowWebBrowser", false, in.Connected},
      {"tlbToolBar", true, staff},
      {"tlbSwitchMD", true, staff},
      {"btnSetModeDesign", false, staff},
      {"actIOSetup", false, staff},
      {"actSpravceZarizeni", false, staff},
      {"actProjectNew", false, !in.TradeFair && admin},
      {"actProjectOpen", false, admin},
      {"actProjectClose", false, admin},
      {"actDisConnect", false, admin},
      {"actConnect", false, admin},
      {"actProjectOption", false, staff},
      {"actLogView", false, in.Connected},
      {"actShowMonitor", false, in.Connected},
      {"actIOLog", false, in.Connected},
  };
}

std::string DocumentPath(const std::string& item, const std::string& abbreviation, const std::string& docFolder) {
  std::string suffix = "_katalog.pdf";
  if (item == "mniManual") suffix = "_manual.pdf";
  else if (item == "mniErrors") suffix = "_errors.pdf";
  else if (item == "mniReliance") suffix = "_BuildingAutomation.pdf";
  // For "DEU" and mniManual this tries DEU_manual.pdf, then ENU_manual.pdf, and falls back to
  // CSY_manual.pdf. An empty abbreviation is skipped.
  for (const std::string& lang : {abbreviation, std::string("ENU")}) {
    const std::string path = docFolder + lang + suffix;
    if (!lang.empty() && FileExists(path)) return path;
  }
  return docFolder + "CSY" + suffix;
}

std::string HelpFilePath(const std::string& abbreviation) {
  // The path is returned without checking that the file exists.
  return JoinPath(GetSpecialDir(CSIDL_COMMON_APPDATA), "\\OXR\\doc\\") + abbreviation + "_MANUAL.chm";
}
