#pragma once
// The system's well-known folders, named by their Windows shell folder numbers.
#include <string>

constexpr int CSIDL_PERSONAL = 5;              // the user's documents: exports and backups
constexpr int CSIDL_COMMON_APPDATA = 35;       // settings, log, language copies, working folders
constexpr int CSIDL_COMMON_DOCUMENTS = 46;     // projects

// The folder's path without a trailing separator, or an empty text for a folder number we do not
// know. $OXR_COMMON_APPDATA, $OXR_COMMON_DOCUMENTS and $OXR_MY_DOCUMENTS win when set; otherwise
// the XDG data home (35) or the XDG documents folder (46 and 5). The folder is not created.
std::string GetSpecialDir(int csidl);
// The user's data home: $XDG_DATA_HOME when it is absolute, else ~/.local/share.
std::string XdgDataHome();
// The same folder, created with its parents when missing; an empty text when that fails.
std::string GetSpecialFolderPath(int csidl);
