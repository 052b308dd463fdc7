#pragma once
// The project options: the project's own keys (SETUP, WWW, HRES), the program-wide export settings
// (HTML, CSV, ODS of the settings file), the description file beside the project and the company
// picture kept in the project's folder. Loaded and stored without a window.
#include <array>
#include <string>

class TMemIniFile;

struct TProjectOptions {
  std::string Name;
  bool FullUseUsedObject = true;
  std::string PlanWidth = "800", PlanHeight = "600";  // as typed; stored as integers
  int Major = 0, Minor = 0, Release = 0;
  bool AutoIncrement = false;
  bool ExportForVisualization = true;
  std::string VisualExportPath;
  bool ExportSelected = true, IMExtended = true, UseCRCForExportFiles = false, ExportEventsMap = false;
  bool CompanyInMenu = true, CompanyIMGInMenu = true;
  std::string CompanyName, CompanyHREF, CompanyImageFile;
  bool CreateHeating = true, CreateAlarm = true, CreateEvents = true, CreateUser = false;
  std::array<std::string, 3> Links, LinkCaptions;
  std::string HtmlFont = "Arial";
  int HtmlSize = 2;  // 1-7
  std::string CsvSeparator = ",";
  bool OdsDefaultFormat = true;
  std::string Description;  // lines separated by "\n"
  // The company picture chosen in the dialog: changed by either picture button, source empty after
  // clearing.
  bool PictureChanged = false;
  std::string PictureSource;
};

TProjectOptions LoadProjectOptions(const TMemIniFile& project, const TMemIniFile& global);

// A plan size edit's text as the integer stored: not an integer gives the default.
int PlanSizeFromText(const std::string& text, int def);
// OK closes only with a project name that is not blank.
bool ProjectOptionsCanClose(const TProjectOptions& options);

struct TOptionsStoreResult {
  bool Ok = true;
  std::string Failure;  // the file and the reason
};
// Writes every key, the description and the picture, then the settings file and the project file.
TOptionsStoreResult StoreProjectOptions(TMemIniFile& project, TMemIniFile& global, const TProjectOptions& options);

// The description file: the project file's name with ".info".
std::string ProjectInfoFileName(const std::string& projectFile);
