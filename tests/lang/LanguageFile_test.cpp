/*
 * Covers loading language files in several encodings, trimming blanks around keys, and saving
 * files back through TLanguage. Bytes are first decoded to UTF-8 text or refused, and only a file
 * that loaded gives an ini object. The later tests write a file before making the language, then
 * switch to another language to trigger the save. A file that was refused must keep its exact
 * bytes through all of this.
 */
#include "lang/LanguageFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "TestEnvironment.h"
#include "lang/Fce_language.h"
#include "platform/FileIO.h"

namespace {

// Pairs each character with a zero byte: "A" becomes 41 00 in little endian and 00 41 in big
// endian. This is right for ASCII only, so other letters have to be given as bytes.
std::string Utf16(std::string_view ascii, bool bigEndian, bool mark = true) {
  std::string out = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
  for (char c : ascii) {
    if (bigEndian) out += '\0';
    out += c;
    if (!bigEndian) out += '\0';
  }
  return out;
}

std::string ReadText(const std::string& path) {
  std::string s;
  ReadWholeFile(path, s);
  return s;
}

const char* const kText = "[GlobalLangItem]\r\nbtnYES=Ano\r\n";

TEST(LanguageFile, EncodingsAsCommonEditorsSaveThem) {
  // "Zrušit" in UTF-16 little endian: š is U+0161.
  const std::string zrusitLe = std::string("\xFF\xFE", 2) + Utf16("[GlobalLangItem]\r\nbtnCANCEL=Zru", false, false) +
                               std::string("\x61\x01", 2) + Utf16("it\r\n", false, false);
  // The refused cases differ in kind: one has no byte order mark, one has a single byte left over
  // after the pairs, and one has the lone surrogate D800 followed by an ordinary "x".
  struct {
    const char* Name;
    std::string Bytes;
    TLanguageFileStatus Status;
    const char* Key;
    const char* Expected;
  } cases[] = {
      {"UTF-8", kText, TLanguageFileStatus::Loaded, "btnYES", "Ano"},
      {"UTF-8 with a mark", std::string("\xEF\xBB\xBF") + kText, TLanguageFileStatus::Loaded, "btnYES", "Ano"},
      {"UTF-16 little endian", Utf16(kText, false), TLanguageFileStatus::Loaded, "btnYES", "Ano"},
      {"UTF-16 big endian", Utf16(kText, true), TLanguageFileStatus::Loaded, "btnYES", "Ano"},
      {"UTF-16 with a letter beyond ASCII", zrusitLe, TLanguageFileStatus::Loaded, "btnCANCEL", "Zrušit"},
      {"UTF-16 without a mark", Utf16(kText, false, false), TLanguageFileStatus::NotText, "btnYES", ""},
      {"UTF-16 cut in a character", Utf16(kText, false) + "x", TLanguageFileStatus::NotText, "btnYES", ""},
      {"UTF-16 unpaired surrogate", Utf16("[GlobalLangItem]\r\n", false) + std::string("\x00\xD8", 2) + Utf16("x", false, false),
       TLanguageFileStatus::NotText, "btnYES", ""},
  };
  const std::string dir = MakeTestDir("encodings");
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = dir + "/" + std::to_string(n++) + ".lng";
    ASSERT_TRUE(WriteFileAtomic(path, c.Bytes));
    TLanguageFileLoad load = LoadLanguageFile(path);
    EXPECT_EQ(load.Status, c.Status) << c.Name;
    // The pointer and the status must agree: a file object exists exactly when the status is
    // Loaded.
    EXPECT_EQ(load.File != nullptr, c.Status == TLanguageFileStatus::Loaded) << c.Name;
    if (load.File) {
      // The default "-" tells an absent key from one whose text is empty.
      EXPECT_EQ(load.File->ReadString("GlobalLangItem", c.Key, "-"), c.Expected) << c.Name;
      EXPECT_EQ(load.File->FileName(), path) << c.Name;
    }
  }
  EXPECT_EQ(LoadLanguageFile(dir + "/missing.lng").Status, TLanguageFileStatus::Missing);
}

TEST(LanguageFile, KeysAreTrimmed) {
  struct {
    const char* Line;
    const char* Expected;  // the value of btnYES
  } cases[] = {
      {"btnYES = Ano", "Ano"},
      {"btnYES=Ano", "Ano"},
      {"  btnYES=Ano", "Ano"},
      {"btnYES\t=\tAno", "Ano"},
      {"btnYES  =  Ano  ", "Ano  "},
      {"btnYES= Ano", " Ano"},  // no blank before "=": the blank is the value's own
      {"btnYES = ", ""},
  };
  // A blank before "=" makes the blanks after it part of the separator, so "btnYES  =  Ano  "
  // gives "Ano  ". Blanks at the end of the value are kept either way.
  for (const auto& c : cases) {
    TMemIniFile ini;
    ini.SetText(TrimLanguageKeys(std::string("[GlobalLangItem]\r\n") + c.Line + "\r\n"));
    EXPECT_EQ(ini.ReadString("GlobalLangItem", "btnYES", "-"), c.Expected) << c.Line;
    // The value alone would not reveal a leftover second spelling of the key, so the list of keys
    // is compared too.
    EXPECT_EQ(ini.ReadSection("GlobalLangItem"), std::vector<std::string>{"btnYES"}) << c.Line;
  }
  // Comment lines, section headings and lines without "=" pass through unchanged, even though the
  // comment has a blank before its "=".
  EXPECT_EQ(TrimLanguageKeys("; a = comment\r\n[ Sec ]\r\nno equals \r\n"), "; a = comment\r\n[ Sec ]\r\nno equals \r\n");
}

struct TLanguageFileFixture : ::testing::Test {
  std::string ProgramDir = MakeTestDir("program");
  std::string File = ProgramDir + "/lang/1029_CSY.lng";
  void SetUp() override {
    // The tests also switch to English, which has no file in the program folder, so its copy needs
    // a fresh place to go.
    setenv("OXR_COMMON_APPDATA", MakeTestDir("appdata").c_str(), 1);
    ForceDirectories(ProgramDir + "/lang");
  }
  // The file is read inside this call, so a test must write it beforehand.
  std::unique_ptr<TLanguage> Czech() {
    auto lang = std::make_unique<TLanguage>("", "", false);
    lang->SetProgramFolder(ProgramDir);
    lang->SetLanguage(1029);
    return lang;
  }
};

TEST_F(TLanguageFileFixture, ABlankAroundTheEqualsSignFindsTheKeyAndAddsNoSecondOne) {
  ASSERT_TRUE(WriteFileAtomic(File, "[GlobalLangItem]\r\nbtnYES = Ano\r\n"));
  auto lang = Czech();
  EXPECT_EQ(lang->GetGlobalText("btnYES", "&Yes"), "Ano");
  // Leaving Czech saves its file. Had the lookup missed "btnYES " with its blank, a second key
  // with the default "&Yes" would show up in the reload.
  lang->SetLanguage(1033);
  TMemIniFile saved(File);
  EXPECT_EQ(saved.ReadSection("GlobalLangItem"), std::vector<std::string>{"btnYES"});
  EXPECT_EQ(saved.ReadString("GlobalLangItem", "btnYES", "-"), "Ano");
}

TEST_F(TLanguageFileFixture, AUtf16FileIsReadAndWrittenBackWhole) {
  ASSERT_TRUE(WriteFileAtomic(File, Utf16(kText, false)));
  auto lang = Czech();
  EXPECT_EQ(lang->GetGlobalText("btnYES", "&Yes"), "Ano");
  lang->SetLanguage(1033);  // writes the previous file back
  // This compares the text after the round trip, not the encoding the file was written in.
  TMemIniFile saved(File);
  EXPECT_EQ(saved.ReadString("GlobalLangItem", "btnYES", "-"), "Ano");
}

TEST_F(TLanguageFileFixture, AFileThatDidNotLoadIsNeverSavedOver) {
  const std::string bytes = Utf16(kText, false, false);  // no mark: not recognisable as text
  ASSERT_TRUE(WriteFileAtomic(File, bytes));
  auto lang = Czech();
  // The language still counts as chosen although it has no file, so a matching id does not mean
  // that ActiveFile can be used.
  EXPECT_EQ(lang->ActiveFile(), nullptr);
  EXPECT_EQ(lang->LanguageId(), 1029);
  // Both lookups would normally add their key; without a file they return "" and store nothing.
  EXPECT_EQ(lang->GetGlobalText("btnNO", "&Ne"), "");
  EXPECT_EQ(lang->GetText("frmMain", "lblX", true, "x"), "");
  lang->SetLanguage(1033);
  lang->SetLanguage(1029);
  // Destroying the object before the comparison covers a save on destruction as well as those on
  // switching.
  lang.reset();
  EXPECT_EQ(ReadText(File), bytes);
}

}  // namespace
