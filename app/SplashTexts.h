#pragma once
// The texts of the splash screen and the about box, built without a window.
#include <string>
#include <vector>

#include "common/MakerWebSite.h"

// The version line over the picture: the version and the markers of the switches in force on two
// lines, then the arguments after the program path, each followed by a blank.
std::string SplashVersionText(const std::string& version, const std::vector<std::string>& args);

// What the about box shows of this computer; a field left empty is left out.
struct TAboutFacts {
  std::string Version;    // all four numbers
  std::string BuildTime;  // the program file's last change, as the desktop writes date and time
  bool AdaptersListed = false;
  std::vector<std::string> AdapterLines;
  std::string OsName, OsRelease, CpuName, ComputerName, UserName;
  long Processors = 0, PageSize = 0;
  std::string EnvOS, EnvPath, EnvTemp;
};

// Reads the facts from the system (program path for the build time).
TAboutFacts ReadAboutFacts(const std::string& programPath);

// The lines of the about box's text panel; the system block only when asked for.
std::vector<std::string> AboutInfoLines(const TAboutFacts& facts, bool showSystemInfo,
                                        const std::vector<std::string>& args);

// The product's contact texts (the maker's web site in common/MakerWebSite.h).
inline constexpr const char* kProductName = "Halvex";
inline constexpr const char* kMakerNotice = "OXR design and commissioning tool for building automation";
inline constexpr const char* kProductWebSite = "https://oxr.example.org/halvex";
inline constexpr const char* kSupportMail = "support@oxr.example.org";
