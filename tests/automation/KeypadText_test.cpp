// The keypad's display text image from the keypad text file or the built-in texts.
#include "automation/KeypadText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BuiltInLanguage.h"
#include "platform/FileIO.h"
#include "model/Hardware.h"

namespace {
// Slots lie end to end, 32 bytes each, so slot 2 is bytes 64 to 95. The two display lines of 16
// characters follow each other without a separator.
std::string Slot(const TKeypadTextImage& image, int slot) {
  return std::string(image.begin() + slot * 32, image.begin() + slot * 32 + 32);
}

class KeypadTextTest : public ::testing::Test {
 protected:
  // Must run before PutKeypadFile and Build: it sets the Language both dereference, and it removes
  // the lang folder, which would take a freshly written keypad file with it. Clearing the folder
  // also keeps a file from an earlier test from being picked up.
  void Use(int lcid) {
    Language = BuiltInLanguage(lcid);
    std::filesystem::remove_all(Language->ProgramFolder() + "/lang");
  }
  void PutKeypadFile(int lcid, const std::string& text) {
    ASSERT_TRUE(ForceDirectories(Language->ProgramFolder() + "/lang"));
    ASSERT_TRUE(WriteFileAtomic(KeypadTextFileName(Language->ProgramFolder(), lcid), text));
  }
  // The lcid selects the keypad file to look for, while Language supplies the texts when there is
  // none. The two may differ, as in the fallback test.
  TKeypadTextImage Build(const std::string& caption, int lcid = 1033) {
    THardware_Module keypad(3111, 5, 7);
    keypad.Caption = caption;
    TKeypadTextImage image{};
    std::string error;
    EXPECT_TRUE(KeypadText_BuildImage(keypad, lcid, *Language, image, &error)) << error;
    return image;
  }
  std::unique_ptr<TLanguage> Language;
};
}  // namespace

TEST_F(KeypadTextTest, FileNamesFollowTheLanguageAbbreviation) {
  EXPECT_EQ(KeypadTextFileName("/opt/oxr", 1029), "/opt/oxr/lang/1029_CSY.keyb_lng");
  EXPECT_EQ(KeypadTextFileName("/opt/oxr", 1033), "/opt/oxr/lang/1033_ENU.keyb_lng");
}

TEST_F(KeypadTextTest, TheNameOpensTheUpperLineOfFourSlots) {
  Use(1033);
  struct {
    const char* Caption;
    std::string Upper;  // the upper line of slot 0
  } cases[] = {{"Předsíň", "Predsin         "}, {"Chodba u vchodu 12AB", "Chodba u vchodu "}, {"", std::string(16, ' ')}};
  // Captions lose their accents and are fitted to 16 characters: the 20 of "Chodba u vchodu 12AB"
  // are cut after the blank behind "vchodu", and an empty caption leaves a blank line.
  for (const auto& c : cases) {
    TKeypadTextImage image = Build(c.Caption);
    EXPECT_EQ(Slot(image, 0), c.Upper + "~~:~~:~~        ") << c.Caption;
    EXPECT_EQ(Slot(image, 1), c.Upper + "alarm  ~~~~ ~~~~") << c.Caption;
    EXPECT_EQ(Slot(image, 2), c.Upper + "heating         ") << c.Caption;
    EXPECT_EQ(Slot(image, 15), c.Upper + "~~.~~.~~~~      ") << c.Caption;
    EXPECT_EQ(Slot(image, 3), " accelerated     area lock      ");
  }
}

TEST_F(KeypadTextTest, WithoutAFileTheActiveLanguagesTextsAreUsed) {
  Use(1029);
  TKeypadTextImage image = Build("Předsíň", 1033);
  EXPECT_EQ(Slot(image, 0), "Predsin         ~~:~~:~~  ~~~~~ ");
  // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
  // and C is one.
  EXPECT_EQ(Slot(image, 19), " aktualni        teplota ~~~~~\xDF" "C");
  // Slots without a text hold blanks, not the zero bytes the image started with.
  for (int slot : {5, 9, 14, 43, 126}) EXPECT_EQ(Slot(image, slot), std::string(32, ' ')) << slot;
  EXPECT_EQ(Slot(image, 127), " KEYB            NO CONFIGURE   ");
}

TEST_F(KeypadTextTest, FileValuesAreTakenAsTheFileHoldsThem) {
  Use(1029);
  PutKeypadFile(1029,
                "[KEY]\r\n"
                "disp_CAS=                ~~:~~:~~  CZ   \r\n"
                "DISP_ALRM_SPEEDLOCK=\" accelerated     area lock      \"\r\n"
                "disp_Logout=  ' uzivatel odhlasen'  \r\n"
                "disp_LOCKall=0123456789abcdefghijklmnopqrstuvwxyz\r\n"
                "disp_HEAT_TEPLO= aktualni        teplota ~~~~~\xDF" "C\r\n"
                "disp_KEYB= ignored\r\n"
                "[OTHER]\r\ndisp_HEAT=not this one\r\n");
  // The name replaces just its own seven characters: "~~:~~:~~  CZ" becomes "Predsin~  CZ", with
  // the eighth character kept.
  TKeypadTextImage image = Build("Předsíň", 1029);
  // Outer blanks go, so the name lands on text that starts at the value's first character.
  EXPECT_EQ(Slot(image, 0), "Predsin~  CZ                    ");
  // Quotes protect the leading blank here; slot 19 has none and so moves one place left.
  EXPECT_EQ(Slot(image, 3), " accelerated     area lock      ");
  EXPECT_EQ(Slot(image, 6), " uzivatel odhlasen              ");
  // The value has 36 characters and is cut at 32, after "v".
  EXPECT_EQ(Slot(image, 7), "0123456789abcdefghijklmnopqrstuv");
  EXPECT_EQ(Slot(image, 19), "aktualni        teplota ~~~~~\xDF" "C ");
  // A key the file lacks gets the English text, whatever the file's language.
  EXPECT_EQ(Slot(image, 2), "Predsin         heating         ");
  EXPECT_EQ(Slot(image, 8), " unlock          all enabled    ");
  // The file does hold disp_KEYB, but this slot keeps its built-in text.
  EXPECT_EQ(Slot(image, 127), " KEYB            NO CONFIGURE   ");
}

TEST_F(KeypadTextTest, AnUnreadableFileBuildsNothing) {
  Use(1033);
  // Text without a section counts as a failure, unlike a missing file, which falls back to the
  // built-in texts.
  PutKeypadFile(1033, "no section at all\n");
  THardware_Module keypad(3111, 5, 7);
  TKeypadTextImage image{};
  std::string error;
  EXPECT_FALSE(KeypadText_BuildImage(keypad, 1033, *Language, image, &error));
  EXPECT_NE(error.find("1033_ENU.keyb_lng"), std::string::npos);
}

// Blanks are trimmed first, then one pair of matching quotes. Blanks inside the quotes survive,
// and a single quote character is no pair.
TEST(KeypadFileValue, DropsOuterBlanksAndOnePairOfQuotes) {
  struct {
    const char* In;
    const char* Out;
  } cases[] = {{"  abc  ", "abc"}, {"\" a b \"", " a b "}, {"'x'", "x"}, {"\"\"q\"\"", "\"q\""},
               {"\"open", "\"open"}, {"'mixed\"", "'mixed\""}, {"\"", "\""}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(KeypadFileValue(c.In), c.Out) << c.In;
}
