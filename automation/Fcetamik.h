#pragma once
// Infrared codes learned by the room modules, and their side file (.oxrtmk).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "automation/SideFileLoad.h"

struct TIRCode {
  std::string Code;     // hexadecimal text, six digits as learned
  std::string Caption;
  std::string ID;       // GUID; actions name the code by it
};

using TIRCodeList = std::vector<std::unique_ptr<TIRCode>>;

std::string IRCodes_FileName(std::string_view projectFileName);
// Empty when the file or its section is missing; the list ends at the first number without a
// caption key, and any numbered entries past it are named in the log and in *load.
TIRCodeList LoadIRCodes(const std::string& projectFileName, TSideFileLoad* load = nullptr);
// Rewrites the section "IRCodes"; false, leaving the previous file, when writing fails.
bool SaveIRCodes(const std::string& projectFileName, const TIRCodeList* codes);
