/*
 * Builds the access file's text in a local string, so the caller's text changes only on success.
 * One header line, three password lines, seven filler lines and ten address lines make up the 21.
 */
#include "deploy/AccessFile.h"

#include "common/Crypt_function.h"
#include "platform/IniFile.h"

bool MakeAccessFileText(const TMemIniFile& project, std::string& text, std::string* error) {
  struct TLevel {
    const char* Key;
    TScrambleKind Kind;
    const char* Level;
  };
  static const TLevel levels[] = {{"admin", TScrambleKind::AdminPassword, "9"},
                                  {"power", TScrambleKind::PowerPassword, "9"},
                                  {"user", TScrambleKind::UserPassword, "0"}};
  std::string out = "v,1,1\r\n";
  for (const TLevel& l : levels) {
    std::string password = DecodeSecret(project.ReadString("MainSetup", l.Key, ""), l.Kind);
    // A comma would add a field to the line, and a line end would split it in two.
    if (password.find_first_of(",\r\n") != std::string::npos) {
      if (error)
        *error = std::string("the ") + l.Key + " password holds a comma or a line end, which the controller's access file cannot carry";
      return false;
    }
    out += "orvan," + password + "," + l.Level + "\r\n";
  }
  for (int i = 0; i < 7; ++i) out += ",,-1\r\n";
  for (int i = 0; i < 10; ++i)
    out += project.ReadString("MACAdress", "MAC" + std::to_string(i), "00:00:00:00:00:00,0") + "\r\n";
  text = std::move(out);
  return true;
}
