/*
 * Checks how a language is chosen, loaded, read and extended, using real files in fresh test
 * folders. SetLanguage takes a file from the program's "lang" folder first and otherwise writes
 * the built-in text to the application data folder; lookups then read that active file, and some
 * can fall back to a second one. The fixture points both folders at test directories before a
 * TLanguage is made, so the order of those steps matters. The remaining tests cover the naming
 * rules, the opening of help files and the scan for language files on offer.
 */
#include "lang/Fce_language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>

#include "TestEnvironment.h"
#include "platform/Shell.h"
#include "platform/FileIO.h"
#include "platform/Resources.h"

namespace {

std::string ReadText(const std::string& path) {
  std::string s;
  ReadWholeFile(path, s);
  return s;
}

// A language whose program folder is a fresh test folder (no "lang/" files unless a test writes them).
struct TLanguageFixture : ::testing::Test {
  std::string ProgramDir = MakeTestDir("program");
  std::string AppData = MakeTestDir("appdata");
  // Runs before the test body makes its TLanguage. The last argument, 1, replaces the value an
  // earlier test left in the environment.
  void SetUp() override { setenv("OXR_COMMON_APPDATA", AppData.c_str(), 1); }
  // Empty paths start the object with neither an active nor a fallback file; the program folder
  // has to be set before the first SetLanguage or LoadFallbackLanguage.
  std::unique_ptr<TLanguage> Make(bool withEditor = false) {
    auto l = std::make_unique<TLanguage>("", "", withEditor);
    l->SetProgramFolder(ProgramDir);
    return l;
  }
  // Where SetLanguage(1029) puts the built-in text when the program folder has no Czech file.
  std::string CzechCopy() const { return AppData + "/OXR/1029_CSY.lng"; }
};

TEST(LanguageNames, TableGivesAbbreviationsAndFileNames) {
  struct {
    int Lcid;
    const char* Abbreviation;
  } cases[] = {{1029, "CSY"}, {1033, "ENU"}, {1031, "DEU"}, {1049, "RUS"}, {4242, ""}};
  // The unknown id 4242 yields an empty abbreviation, not an error, which is why its file name
  // below is "4242_.lng".
  for (const auto& c : cases) EXPECT_EQ(GetLanguageName(c.Lcid), c.Abbreviation) << c.Lcid;
  EXPECT_EQ(LanguageFileName(1029), "1029_CSY.lng");
  EXPECT_EQ(LanguageFileName(4242), "4242_.lng");
  EXPECT_EQ(GetLanguageDisplayName(1029), "Čeština");
}

TEST(LanguageNames, KeyRules) {
  EXPECT_EQ(LangKeyOf("btnOK_LangTrip1"), "btnOK");
  EXPECT_EQ(LangKeyOf("btnOK"), "btnOK");
  EXPECT_EQ(GlobalLangBase("lblSwitch_GlobalLang"), "lblSwitch");
  EXPECT_EQ(GlobalLangBase("lblSwitch"), "");
  EXPECT_TRUE(IsNoLangName("lblTitle_NoLang"));
  EXPECT_FALSE(IsNoLangName("lblTitle"));
}

TEST(BuiltInLanguages, BothFilesAreEmbeddedWithTheSharedButtonTexts) {
  struct {
    const char* Resource;
    const char* Cancel;
  } cases[] = {{"lang/LANG_1029", "btnCANCEL=Zrušit"}, {"lang/LANG_1033", "btnCANCEL=Cancel"}};
  for (const auto& c : cases) {
    // Looks through the raw resource text without parsing it, so this holds independently of the
    // ini reader.
    auto r = GetResource(c.Resource);
    ASSERT_TRUE(r) << c.Resource;
    EXPECT_NE(r->find(c.Cancel), std::string_view::npos);
    for (const char* key : {"textMSG_ComfirmOnFormCloseQuery=", "btnYES=", "btnNO=", "btnOK="})
      EXPECT_NE(r->find(key), std::string_view::npos) << c.Resource << " " << key;
  }
}

TEST_F(TLanguageFixture, SetLanguageWritesTheBuiltInCzechFileAndRewritesItWhenCalledAgain) {
  auto lang = Make();
  ASSERT_TRUE(lang->SetLanguage(1029));
  EXPECT_EQ(lang->LanguageId(), 1029);
  EXPECT_EQ(lang->LanguageName(), "CSY");
  ASSERT_TRUE(FileExists(CzechCopy()));
  EXPECT_EQ(ReadText(CzechCopy()), std::string(*GetResource("lang/LANG_1029")));
  EXPECT_EQ(lang->GetGlobalText("btnCANCEL", "x"), "Zrušit");

  // The true argument stores the missing key in the file straight away, which makes the copy
  // differ from the resource.
  lang->GetText("frmX", "lblAdded", true, "Added");
  EXPECT_NE(ReadText(CzechCopy()).find("lblAdded=Added"), std::string::npos);
  // Choosing the same language again writes the built-in text over the copy, so keys added since
  // then are lost on disk and in memory.
  ASSERT_TRUE(lang->SetLanguage(1029));
  EXPECT_EQ(ReadText(CzechCopy()), std::string(*GetResource("lang/LANG_1029")));
  // Passing false keeps the lookup itself from adding the key; the default coming back shows that
  // it is gone.
  EXPECT_EQ(lang->GetText("frmX", "lblAdded", false, "dflt"), "dflt");
}

TEST_F(TLanguageFixture, SetLanguagePrefersTheFileBesideTheProgram) {
  ForceDirectories(ProgramDir + "/lang");
  ASSERT_TRUE(WriteFileAtomic(ProgramDir + "/lang/1033_ENU.lng", "[frmX]\r\nfrmX=Local\r\n"));
  auto lang = Make();
  ASSERT_TRUE(lang->SetLanguage(1033));
  EXPECT_EQ(lang->ActiveFile()->FileName(), ProgramDir + "/lang/1033_ENU.lng");
  EXPECT_EQ(lang->GetText("frmX", "frmX", false, ""), "Local");
  // With a file beside the program, no copy is made in the application data folder.
  EXPECT_FALSE(FileExists(AppData + "/OXR/1033_ENU.lng"));
}

TEST_F(TLanguageFixture, LanguageWithoutFileOrResourceLeavesTheActiveLanguage) {
  auto lang = Make();
  ASSERT_TRUE(lang->SetLanguage(1029));
  // The result is true even though nothing was switched, so a caller has to ask LanguageId to
  // learn which language is active.
  EXPECT_TRUE(lang->SetLanguage(1031));
  EXPECT_EQ(lang->LanguageId(), 1029);
  EXPECT_EQ(lang->ActiveFile()->FileName(), CzechCopy());
}

TEST_F(TLanguageFixture, FallbackComesOnlyFromTheProgramFolder) {
  auto lang = Make();
  // An English text is built in, yet it does not serve as a fallback: without a file in the
  // program folder the pointer stays null and the id stays 0.
  lang->LoadFallbackLanguage(1033);
  EXPECT_EQ(lang->FallbackFile(), nullptr);
  EXPECT_EQ(lang->LanguageId(), 0);
  ForceDirectories(ProgramDir + "/lang");
  ASSERT_TRUE(WriteFileAtomic(ProgramDir + "/lang/1033_ENU.lng", "[frmX]\r\nlblA=Fallback A\r\n"));
  lang->LoadFallbackLanguage(1033);
  ASSERT_NE(lang->FallbackFile(), nullptr);
  // With no active language the id is the fallback's; once SetLanguage succeeds below, the active
  // language's id takes its place.
  EXPECT_EQ(lang->LanguageId(), 1033);
  ASSERT_TRUE(lang->SetLanguage(1029));
  // The suffix is cut first, so "lblA_LangTrip2" is looked up as "lblA". The Czech file lacks that
  // key and the fallback supplies it.
  EXPECT_EQ(lang->CaptionText("frmX", "lblA_LangTrip2"), "Fallback A");
  EXPECT_EQ(lang->LanguageId(), 1029);
}

TEST_F(TLanguageFixture, GetTextAddsAMissingKeyToTheFileAtOnce) {
  auto lang = Make();
  EXPECT_EQ(lang->GetText("frmX", "lblA", true, "Default"), "");  // no active file yet
  ASSERT_TRUE(lang->SetLanguage(1029));
  EXPECT_EQ(lang->GetText("frmX", "lblA", true, "Výchozí"), "Výchozí");
  // A second reader opened on the path sees only what is on disk, which proves the key was written
  // without a separate save.
  TMemIniFile onDisk(CzechCopy());
  EXPECT_EQ(onDisk.ReadString("frmX", "lblA", "-"), "Výchozí");
  // Keys match without regard to case, and a stored text wins over the default passed in.
  EXPECT_EQ(lang->GetText("frmX", "LBLA", false, "other"), "Výchozí");
  EXPECT_EQ(lang->GetTextUtf8("frmX", "lblA"), "Výchozí");
  EXPECT_EQ(lang->GetText("frmX", "lblB", false, "notAdded"), "notAdded");
  EXPECT_FALSE(TMemIniFile(CzechCopy()).ValueExists("frmX", "lblB"));
}

TEST_F(TLanguageFixture, GlobalTextRules) {
  auto lang = Make();
  // Without an active file the result is "", not the default.
  EXPECT_EQ(lang->GetGlobalText("btnYES", "Yes"), "");
  ASSERT_TRUE(lang->SetLanguage(1029));
  // The key exists but its text is empty. A lookup then gives the default or, when that is empty
  // too, the key's own name.
  lang->ActiveFile()->WriteString("GlobalLangItem", "textEmpty", "");
  EXPECT_EQ(lang->GetGlobalText("textEmpty", ""), "textEmpty");
  EXPECT_EQ(lang->GetGlobalText("textEmpty", "Def"), "Def");
  // Unlike GetText there is no flag here: a missing shared key is always added with its default,
  // and later defaults no longer count.
  EXPECT_EQ(lang->GetGlobalText("textMSG_New", "Nový text"), "Nový text");
  EXPECT_EQ(TMemIniFile(CzechCopy()).ReadString("GlobalLangItem", "textMSG_New", "-"), "Nový text");
  EXPECT_EQ(lang->GetGlobalText("textMSG_New", "other"), "Nový text");
}

TEST(HtmlHelp, MissingFileStartsNothingAndAnExistingOneIsOpenedAsOneArgument) {
  std::vector<std::string> opened;
  bool result = true;
  // The handler is shared by the whole process and refers to this test's locals, so it must be
  // taken out again before they go out of scope. Holding result by reference lets the test change
  // the outcome later.
  SetShellOpenHandler([&](const std::string& target) {
    opened.push_back(target);
    return result;
  });
  std::string dir = MakeTestDir("help");
  EXPECT_FALSE(ShowHtmlHelp(dir + "/ENU_MANUAL.chm", "frmIOSetup.html"));
  EXPECT_TRUE(opened.empty());
  // The blanks and the semicolon must reach the handler unchanged within one string; nothing may
  // split or interpret the name.
  std::string file = dir + "/name with spaces; rm -rf x.chm";
  ASSERT_TRUE(WriteFileAtomic(file, "help"));
  EXPECT_TRUE(ShowHtmlHelp(file, "frmIOSetup.html"));
  EXPECT_EQ(opened, (std::vector<std::string>{file}));
  // ShowHtmlHelp passes on what the handler returns, so a failed opening is reported as false.
  result = false;
  EXPECT_FALSE(ShowHtmlHelp(file, ""));
  SetShellOpenHandler({});
}

}  // namespace

namespace {

TEST(LanguageFiles, ConstructorOpensTheFilesThatExist) {
  std::string dir = MakeTestDir("files");
  ASSERT_TRUE(WriteFileAtomic(dir + "/fallback.lng", "[GlobalLangItem]\r\nbtnOK=Fallback OK\r\n"));
  // A path that does not exist leaves its pointer null without stopping the other file from being
  // opened.
  TLanguage both(dir + "/fallback.lng", dir + "/missing.lng", true);
  EXPECT_NE(both.FallbackFile(), nullptr);
  EXPECT_EQ(both.ActiveFile(), nullptr);
  ASSERT_NE(both.Editor(), nullptr);
  EXPECT_TRUE(both.AvailableLanguages.empty());
  EXPECT_EQ(both.Editor()->ActiveFile, nullptr);
  // With no active file, StoredText takes the text from the fallback.
  EXPECT_EQ(both.StoredText("GlobalLangItem", "btnOK"), "Fallback OK");
  TLanguage active("", dir + "/fallback.lng", false);
  EXPECT_EQ(active.GetGlobalText("btnOK", "x"), "Fallback OK");
  EXPECT_EQ(active.Editor(), nullptr);
}

}  // namespace

TEST(ScanLanguageFiles, LanguageFilesOnOfferAndTheOnesSkipped) {
  const std::string dir = MakeTestDir("lang");
  ForceDirectories(dir + "/more");
  for (const char* f : {"1033_ENU.lng", "0_X.lng", "9999_X.lng", "english.lng", "more/1033_ENU.lng", "1029_CSY.txt"})
    WriteFileAtomic(dir + "/" + f, "[GlobalLangItem]\r\n");
  // Subfolders are searched as well, and two files with the same id both stay in the list. Left
  // out are the ids 0 and 9999, a name without a number, and the .txt file.
  const auto langs = ScanLanguageFiles(dir);
  ASSERT_EQ(langs.size(), 2u);  // the two 1033 files
  for (const auto& l : langs) {
    EXPECT_EQ(l.Lcid, 1033);
    EXPECT_EQ(l.Name, "English");
  }
  // Skipped files stay where they are.
  for (const char* f : {"0_X.lng", "9999_X.lng", "english.lng"}) EXPECT_TRUE(FileExists(dir + "/" + f)) << f;
}

TEST(ScanLanguageFiles, KeypadTextFilesByTheirOwnExtension) {
  const std::string dir = MakeTestDir("keyb_lang");
  for (const char* f : {"1029_CSY.keyb_lng", "1033_ENU.keyb_lng", "abc_X.keyb_lng", "X.keyb_lng", "1031_DEU.lng"})
    WriteFileAtomic(dir + "/" + f, "[Texts]\r\n");
  // The extension given here replaces the usual one, so 1031_DEU.lng is passed over although its
  // name is well formed.
  const auto langs = ScanLanguageFiles(dir, ".keyb_lng");
  ASSERT_EQ(langs.size(), 2u);
  std::vector<int> lcids{langs[0].Lcid, langs[1].Lcid};
  // Sorting keeps the comparison independent of the order in which the scan finds the files.
  std::sort(lcids.begin(), lcids.end());
  EXPECT_EQ(lcids, (std::vector<int>{1029, 1033}));
  for (const char* f : {"abc_X.keyb_lng", "X.keyb_lng"}) EXPECT_TRUE(FileExists(dir + "/" + f)) << f;
}
