/*
 * Builds the block of display texts for one keypad, an image of equally sized slots addressed by
 * number. The texts come from a language file when one exists, otherwise from the built-in table.
 * The image is written in layers: blanks, then the table's slots, then the keypad's name, then the
 * fixed last slot. The order matters, because a later layer overwrites an earlier one.
 */
#include "automation/KeypadText.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "common/ControllerText.h"
#include "lang/Fce_language.h"
#include "model/Hardware.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"

// "\xDF" is the display's degree sign.
const std::array<TKeypadSlotText, KeypadTextCount> KeypadSlotTexts = {{
    {0, "disp_CAS", "                ~~:~~:~~        ", "                ~~:~~:~~  ~~~~~ "},
    {1, "disp_ALRM", "                alarm  ~~~~ ~~~~", "                alarm  ~~~~ ~~~~"},
    {2, "disp_HEAT", "                heating         ", "                vytapeni        "},
    {3, "disp_ALRM_SPEEDLOCK", " accelerated     area lock      ", " zrychlene       uzamceni zony  "},
    {4, "disp_LUMETRA", " Lumetra         ~~~~~~~~~~~~~~ ", " Lumetra         ~~~~~~~~~~~~~~ "},
    {6, "disp_Logout", " user            logout         ", " odhlaseni       uzivatele      "},
    {7, "disp_LOCKall", " lock            all enabled    ", " zamknout        vse povolene   "},
    {8, "disp_UNLOCKall", " unlock          all enabled    ", " odemknout       vse povolene   "},
    {15, "disp_Datum", "                ~~.~~.~~~~      ", "                ~~.~~.~~~~      "},
    {16, "disp_Login", "Login               ~~~~~~~~    ", "Prihlaseni          ~~~~~~~~    "},
    {17, "disp_Vyber_Alarmu", "Alarm group      ~~~~~~~~~~~~~~ ", "Skupina alarmu   ~~~~~~~~~~~~~~ "},
    {18, "disp_Vyber_HEAT", "Heating area     ~~~~~~~~~~~~~~ ", "Vytapeny okruh   ~~~~~~~~~~~~~~ "},
    {19, "disp_HEAT_TEPLO", " actual          warmth  ~~~~~\xDF" "C", " aktualni        teplota ~~~~~\xDF" "C"},
    {20, "disp_HEAT_SRESET", " control with    time programm  ", " zapnout rizeni  cas. programem "},
    {21, "disp_HEAT_KOMFORT", " actual mode     comfort        ", " aktualni rezim  komfort        "},
    {22, "disp_HEAT_VKOMFORT", " actual mode     force comfort  ", " aktualni rezim  vnucen komfort "},
    {23, "disp_HEAT_NORMAL", " actual mode     normal         ", " aktualni rezim  normal         "},
    {24, "disp_HEAT_VNORMAL", " actual mode     force normal   ", " aktualni rezim  vnucen normal  "},
    {25, "disp_HEAT_UTLUM", " actual mode     inhibition     ", " aktualni rezim  utlum          "},
    {26, "disp_HEAT_VUTLUM", " actual mode     force inhibit. ", " aktualni rezim  vnucen utlum   "},
    {27, "disp_HEAT_MINIM", " actual mode     minimum        ", " aktualni rezim  minimum        "},
    {28, "disp_HEAT_VMINIM", " actual mode     force minimum  ", " aktualni rezim  vnuceno minimum"},
    {29, "disp_HEAT_PREZ", " actual mode     prezentation   ", " aktualni rezim  prezentace     "},
    {30, "disp_HEAT_KO1h", " actual mode     temp. comfort  ", " aktualni rezim  docasny komfort"},
    {31, "disp_HEAT_SMINIM", " force mode      minimum        ", " nastavit rezim  minimum        "},
    {32, "disp_HEAT_SUTLUM", " force mode      inhibition     ", " nastavit rezim  utlum          "},
    {33, "disp_HEAT_SNORMAL", " force mode      normal         ", " nastavit rezim  normal         "},
    {34, "disp_HEAT_SKOMFORT", " force mode      comfort        ", " nastavit rezim  komfort        "},
    {35, "disp_HEAT_SPREZ", " force mode      prezentation   ", " nastavit rezim  prezentace     "},
    {36, "disp_HEAT_SKO1h", " force mode      temp. comfort  ", " nastavit rezim  docasny komfort"},
    {37, "disp_ALRM_UNLOCK", " ~~~~~~~~~~~~~~  state: lockout ", " ~~~~~~~~~~~~~~  stav: odemknuta"},
    {38, "disp_ALRM_LOCK", " ~~~~~~~~~~~~~~  state: lock    ", " ~~~~~~~~~~~~~~  stav: strezena "},
    {39, "disp_ALRM_ALARM", " ~~~~~~~~~~~~~~  state: alarm   ", " ~~~~~~~~~~~~~~  stav: narusena "},
    {40, "disp_ALRM_SLOCK", " ~~~~~~~~~~~~~~  guard on       ", " ~~~~~~~~~~~~~~  zap. strezeni  "},
    {41, "disp_ALRM_SUNLOCK", " ~~~~~~~~~~~~~~  guard off      ", " ~~~~~~~~~~~~~~  vyp. strezeni  "},
    {42, "disp_ALRM_SRELOAD", " ~~~~~~~~~~~~~~  restore        ", " ~~~~~~~~~~~~~~  obnovit        "},
}};

// Written into the last slot of every image that is built, whichever language is used; no language
// file key replaces it.
const char* const KeypadLastSlotText = " KEYB            NO CONFIGURE   ";

namespace {
constexpr std::string_view kSection = "KEY";

// Text longer than a slot is cut, so it cannot run into the next one. Shorter text replaces only
// its own length and leaves the rest of the slot as it was, which is why the image must be filled
// with blanks beforehand. The slot number is not checked here and must lie inside the image.
void PutSlot(TKeypadTextImage& image, int slot, std::string_view text) {
  const std::size_t n = std::min(text.size(), KeypadSlotSize);
  std::memcpy(image.data() + static_cast<std::size_t>(slot) * KeypadSlotSize, text.data(), n);
}
}  // namespace

std::string KeypadDisplayName(const THardware_Module& keypad) { return ControllerPlainText(keypad.Caption); }

// The file is chosen by the language number and its name together: 1029 gives
// "<folder>/lang/1029_<language name>.keyb_lng".
std::string KeypadTextFileName(const std::string& programFolder, int lcid) {
  return programFolder + "/lang/" + std::to_string(lcid) + "_" + GetLanguageName(lcid) + ".keyb_lng";
}

// Blanks outside the quotes are dropped and those inside are kept, which matters because many slot
// texts start with a blank to place the words on the display. The value "  ' heating '  " becomes
// " heating " with its inner blanks. Only one matching pair is removed, and a single quote
// character stays as text.
std::string KeypadFileValue(std::string value) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!value.empty() && blank(value.back())) value.pop_back();
  std::size_t first = 0;
  while (first < value.size() && blank(value[first])) ++first;
  value.erase(0, first);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

// Returns false only when the language file exists but cannot be loaded. The image is then all
// blanks and must not be used as a result; error may be null.
bool KeypadText_BuildImage(const THardware_Module& keypad, int keypadLanguage, const TLanguage& language,
                           TKeypadTextImage& image, std::string* error) {
  const std::string name = KeypadDisplayName(keypad);
  // Slot numbers without a table entry, such as 5 and 9 to 14, stay blank unless the name or the
  // last slot is put there.
  image.fill(' ');
  const std::string fileName = KeypadTextFileName(language.ProgramFolder(), keypadLanguage);
  // A missing file is no error; the built-in texts take its place.
  if (FileExists(fileName)) {
    TMemIniFile file(fileName);
    if (file.LoadFailed()) {
      if (error) *error = file.LoadErrorText().empty() ? fileName : fileName + ": " + file.LoadErrorText();
      return false;
    }
    const TMemIniFile::TSectionView section = file.Section(kSection);
    for (const TKeypadSlotText& t : KeypadSlotTexts) {
      const std::string_view* value = section.Value(t.Key);
      // A key the file lacks falls back to English, even when the program runs in Czech. A key
      // present with an empty value counts as found and leaves its slot blank. The temporary
      // string lives until PutSlot returns, so the view passed to it stays valid.
      PutSlot(image, t.Slot, value ? KeypadFileValue(std::string(*value)) : std::string(t.English));
    }
  } else {
    // The keypad's language only selects the file. Without that file the program's active language
    // decides, and every language but Czech gets the English texts.
    std::string active = language.LanguageName();
    // The parameter is unsigned char because toupper is undefined for negative char values, which
    // accented letters can have.
    std::transform(active.begin(), active.end(), active.begin(), [](unsigned char c) { return std::toupper(c); });
    const bool czech = active == "CSY";
    for (const TKeypadSlotText& t : KeypadSlotTexts) PutSlot(image, t.Slot, czech ? t.Czech : t.English);
  }
  // The name may take only the first half of a slot, so the second half keeps the text put there
  // before. A longer name is cut, and a name of 5 characters replaces just the first 5.
  const std::string_view upper = std::string_view(name).substr(0, KeypadSlotSize / 2);
  // Has to follow the table's texts, which would otherwise cover the name in any slot both of them
  // write.
  for (int slot : KeypadNamedSlots) PutSlot(image, slot, upper);
  PutSlot(image, KeypadLastSlot, KeypadLastSlotText);
  return true;
}
