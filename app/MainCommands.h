#pragma once
// The main window's commands as data: which are enabled for an access level, a connection and the
// trade-fair switch, and which document a help item opens.
#include <string>
#include <vector>

#include "model/AccessLevel.h"

struct TAccessInputs {
  TAccessLevel Level = alUser;
  bool Connected = false;
  bool TradeFair = false;
};

// One row of the enabling rule: the control's name, what is set (enabled or visible) and its value.
struct TAccessRule {
  std::string Control;
  bool Visible = false;  // the rule sets visibility rather than the enabled state
  bool Value = false;
};

// The rows in the order they are applied.
std::vector<TAccessRule> AccessRules(const TAccessInputs& in);

// The PDF behind a documents item ("mniKatalog", "mniManual", "mniErrors", "mniReliance"; any other
// name is the catalogue): the active language's file, else the English one, else the Czech one
// (that last one even when missing). docFolder ends with "/".
std::string DocumentPath(const std::string& item, const std::string& languageAbbreviation,
                         const std::string& docFolder);

// Common application data + "/OXR/doc/" + abbreviation + "_MANUAL.chm".
std::string HelpFilePath(const std::string& languageAbbreviation);
