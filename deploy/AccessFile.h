#pragma once
// The controller web server's access file PSW.TXT: its format is fixed by the controller and holds
// the three passwords in clear, so the file and everything carrying it stay private to the user.
#include <string>

class TMemIniFile;

// The 21 CR LF lines from the project's "MainSetup" passwords (stored scrambled) and its
// "MACAdress" MAC0 to MAC9. False, with a message that names the level but never the password,
// when a password holds ",", CR or LF, which the line format cannot carry.
bool MakeAccessFileText(const TMemIniFile& project, std::string& text, std::string* error);
