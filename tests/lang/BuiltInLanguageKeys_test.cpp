// Every shared-text key the program's sources ask for has a text in both built-in languages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "lang/LanguageFile.h"
#include "platform/IniFile.h"
#include "platform/Resources.h"

namespace {

namespace fs = std::filesystem;

// The three steps work on the spelling of the path, so a trailing slash in OXR_TEST_DATA would use
// one of them up and end a folder too low.
fs::path SourceRoot() { return fs::path(OXR_TEST_DATA).parent_path().parent_path().parent_path(); }

// The keys, each with the first file that asks for it.
std::map<std::string, std::string> KeysTheCodeAsksFor() {
  // Only literal keys are found. For GlobalTextOr the argument before the key may hold no comma or
  // parenthesis, so GlobalTextOr(f(x), "btnOK") would go unseen.
  static const std::regex direct(R"re((?:(?:GetGlobalText|GlobalKey)\(\s*|GlobalTextOr\([^,()]*,\s*)"([^"]+)")re");
  static const std::regex captionKey(R"re(CaptionKey\s*=\s*"([^"]+)")re");
  // Captures everything up to the first closing brace; the quoted strings are then taken from that
  // piece with the last pattern.
  static const std::regex captionList(R"re(GlobalCaptions\(\s*\d+\s*,\s*\{([^}]*)\})re");
  static const std::regex quoted(R"re("([^"]+)")re");
  std::map<std::string, std::string> keys;
  const fs::path root = SourceRoot();
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    // The depth test limits the skipping to the top level: a folder named "tests" further down is
    // still scanned.
    if (it->is_directory()) {
      // Tests ask for made-up keys; build trees hold copies.
      if (it.depth() == 0 && (name == "tests" || name == "bench" || name == "fuzz" || name.rfind("build", 0) == 0 ||
                              name[0] == '.'))
        it.disable_recursion_pending();
      continue;
    }
    const std::string ext = it->path().extension().string();
    if (ext != ".cpp" && ext != ".h" && ext != ".inc") continue;
    std::ifstream in(it->path());
    std::stringstream text;
    text << in.rdbuf();
    // Searching the whole file as one string lets \s* cross line ends, so a call whose key stands
    // on the next line is found too.
    const std::string s = text.str();
    const std::string file = fs::relative(it->path(), root).string();
    // emplace leaves an existing entry alone, which keeps the first file met for a key. Directory
    // order is unspecified, so that file may differ between machines.
    for (const std::regex* re : {&direct, &captionKey})
      for (std::sregex_iterator m(s.begin(), s.end(), *re), end; m != end; ++m) keys.emplace((*m)[1], file);
    for (std::sregex_iterator m(s.begin(), s.end(), captionList), end; m != end; ++m) {
      const std::string list = (*m)[1];
      for (std::sregex_iterator q(list.begin(), list.end(), quoted); q != end; ++q) keys.emplace((*q)[1], file);
    }
  }
  return keys;
}

// A missing resource or a text that does not decode gives an empty ini, so the tests fail on their
// expectations instead of on a bad access.
TMemIniFile BuiltIn(const char* resource) {
  TMemIniFile ini;
  std::optional<std::string_view> text = GetResource(resource);
  std::string utf8;
  if (text && DecodeLanguageText(*text, utf8)) ini.SetText(utf8);
  return ini;
}

TEST(BuiltInLanguages, HaveATextForEverySharedKeyTheCodeAsksFor) {
  // An empty map would let the loop over the languages pass without checking anything, hence the
  // known keys first.
  const std::map<std::string, std::string> keys = KeysTheCodeAsksFor();
  // The scan itself works: keys of the dialogs, the alarm groups and the catalogue are among them.
  for (const char* known : {"btnYES", "btnCANCEL", "btnOK", "textMSG_ComfirmOnFormCloseQuery", "azt_Medical",
                            "azt_LoTemp", "TRF_RT_STAT", "TRF_HEAD_STAT", "TRF_TU_STAT", "dev_CO2", "dev_HeadT"})
    EXPECT_TRUE(keys.count(known)) << known;
  for (const char* resource : {"lang/LANG_1029", "lang/LANG_1033"}) {
    const TMemIniFile ini = BuiltIn(resource);
    // Stops here when the section is missing; otherwise each key would be reported as a fault of
    // its own.
    ASSERT_TRUE(ini.SectionExists("GlobalLangItem")) << resource;
    // The default is "", so a key that is absent and a key with an empty text fail alike.
    for (const auto& [key, file] : keys)
      EXPECT_FALSE(ini.ReadString("GlobalLangItem", key, "").empty())
          << resource << " lacks [GlobalLangItem] " << key << ", asked for in " << file;
  }
}

TEST(BuiltInLanguages, TheSaveQuestionReadsAsTheProgramAsksIt) {
  EXPECT_EQ(BuiltIn("lang/LANG_1033").ReadString("GlobalLangItem", "textMSG_ComfirmOnFormCloseQuery", ""),
            "Save your new changes?");
  EXPECT_EQ(BuiltIn("lang/LANG_1029").ReadString("GlobalLangItem", "textMSG_ComfirmOnFormCloseQuery", ""),
            "Uložit změny?");
}

TEST(BuiltInLanguages, OnAndOffReadAsWords) {
  const struct {
    const char *Resource, *Key, *Text;
  } cases[] = {{"lang/LANG_1029", "lbON", "Zapnuto"}, {"lang/LANG_1029", "lbOFF", "Vypnuto"},
               {"lang/LANG_1033", "lbON", "On"},      {"lang/LANG_1033", "lbOFF", "Off"}};
  for (const auto& c : cases) EXPECT_EQ(BuiltIn(c.Resource).ReadString("GlobalLangItem", c.Key, ""), c.Text) << c.Resource << " " << c.Key;
}

}  // namespace
