#pragma once
// The objects of a floor plan on its web page, and the web server's name of a point's variable.
#include <string>

class TMemIniFile;
class TZarizeni;
class TWebMaker;
struct TWebPage;
struct TWebProject;

// One variable of the controller's web server: area prefix and address, type name, print format.
struct TStructAdress {
  std::string VarName;
  std::string TypeName;
  std::string Format;
};

// Fills the point's own variable and its write variable (either may be null). False without a
// group, and when the own variable would lie at address -1 (not built into the program); the
// write variable is left empty when its block address is -1.
bool WriteWebValueName(const TZarizeni* group, int pointIndex, TStructAdress* own, TStructAdress* write);

// The plan's objects: the templated part (inside the page's for-each over its INPUTs), the plain
// part after it, and the refresh blocks into the page's script.
struct TWebPlanObjects {
  std::string Templated;
  std::string Plain;
};
TWebPlanObjects WritePlanObjects(TWebMaker& maker, TWebPage& page, const TWebProject& project,
                                 const TMemIniFile& plan);
