#pragma once
// The web side of the controller without its sockets: where a requested file comes from (the
// software controller's web root or the file store's ROOT/WWW entries), the data documents filled
// from the memory, the form posts turned into writes, and the logins of the access file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TVcMemory;

// A variable as the pages name it: "__R12.3_BOOL_i", "__Y40_USINT_i", "__R100_REAL_0.1f".
struct TVcWebVariable {
  uint8_t Area = 0;  // TVcAreaCode
  uint32_t Address = 0;
  int Bit = -1;  // BOOL only
  std::string Type;  // BOOL, USINT, UINT, REAL
};
std::optional<TVcWebVariable> ParseVcWebVariable(const std::string& name);
// The value as the data document carries it ("0" for a variable outside the memory).
std::string ReadVcWebValue(const TVcMemory& memory, const TVcWebVariable& variable);
// Writes a posted value; false for a value that does not fit the type or an address outside the area.
bool WriteVcWebValue(TVcMemory& memory, const TVcWebVariable& variable, const std::string& value);

// Every VALUE="0" after a NAME of a known variable gets the memory's value, USER_LEVEL="0" the level.
std::string FillVcDataDocument(const std::string& document, const TVcMemory& memory, int userLevel);

// "a=1&b=x%20y" as name and value pairs, decoded.
std::vector<std::pair<std::string, std::string>> ParseVcFormBody(const std::string& body);
std::string VcPercentDecode(const std::string& text, bool plusIsSpace);

// The level the access file (lines "name,password,level") gives a login, or nothing when no line has
// that name and password or its name is empty. Names compare without case, passwords exactly.
std::optional<int> VcAccessLevel(const std::string& accessFile, const std::string& user, const std::string& password);

// The request path ("/Images/bulb.png?x") as the parts below the web root; nothing for a path that
// leaves the root ("..", "." or a backslash part) or is no file name. "/" is the start page.
std::optional<std::vector<std::string>> VcWebPathParts(const std::string& target);

// The web files of the file store: the entries "ROOT/WWW/..." of its images, found without case.
// Reads the flash as the controller does: images one after another from its start while each
// header carries the image type, every entry's body inside its image.
std::optional<std::vector<uint8_t>> VcFileStoreWebFile(const std::vector<uint8_t>& flash, const std::vector<std::string>& parts);
// The file store's access file ("PSW.TXT"), empty when it has none.
std::string VcFileStoreAccessFile(const std::vector<uint8_t>& flash);

// A file below a folder, each part found without case (the pages name "Images/..." for "images");
// only regular files that lie inside the folder once links are followed.
std::optional<std::string> VcFolderWebFile(const std::string& folder, const std::vector<std::string>& parts);
