// The file name proposed for the module list export.
#include "deploy/exports/ModuleListExportName.h"

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "platform/IniFile.h"

// Slashes turn into underscores while dots stay, so "../../etc/x" remains a single name inside
// /docs. A missing key and a name that cleans to nothing, such as "..", both fall back to
// "modulelist". No extension is added.
TEST(ModuleListExportName, TheProjectNameMadeSafeInTheDocumentsFolder) {
  struct Case {
    const char* Name;  // null: no key
    const char* Proposed;
  } cases[] = {{nullptr, "/docs/modulelist"}, {"Villa Nova", "/docs/Villa Nova"}, {"../../etc/x", "/docs/.._.._etc_x"},
               {"..", "/docs/modulelist"}, {"a/b:c", "/docs/a_b_c"}};
  for (const Case& c : cases) {
    TMemIniFile ini(MakeTestDir("hwlistname") + "/p.oxr");
    if (c.Name) ini.WriteString("SETUP", "NAME", c.Name);
    EXPECT_EQ(ModuleListExportName(&ini, "/docs"), c.Proposed) << (c.Name ? c.Name : "(none)");
  }
}
