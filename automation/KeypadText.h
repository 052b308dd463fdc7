#pragma once
// The display texts of a wall keypad: 128 screens of 32 bytes (two lines of 16), 36 of them named
// texts from the keypad text file of a language or built in, the keypad's name over the upper line
// of four of them, and the fixed last screen. The bytes go to the keypad unchanged.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class THardware_Module;
class TLanguage;

constexpr std::size_t KeypadSlotSize = 32;
constexpr std::size_t KeypadSlotCount = 128;
using TKeypadTextImage = std::array<uint8_t, KeypadSlotSize * KeypadSlotCount>;

struct TKeypadSlotText {
  int Slot;
  const char* Key;      // in section "KEY" of the keypad text file
  const char* English;  // also the text of a key the file lacks
  const char* Czech;
};
constexpr std::size_t KeypadTextCount = 36;
extern const std::array<TKeypadSlotText, KeypadTextCount> KeypadSlotTexts;
// The slots whose upper line opens with the keypad's name.
constexpr std::array<int, 4> KeypadNamedSlots = {0, 1, 2, 15};
constexpr int KeypadLastSlot = 127;
extern const char* const KeypadLastSlotText;  // " KEYB            NO CONFIGURE   "

// The language of a keypad text file when the page's language list has none selected.
constexpr int KeypadDefaultLanguage = 1033;

// The keypad's name as its display shows it: the caption in the controller's code page with the
// Czech accented letters made plain.
std::string KeypadDisplayName(const THardware_Module& keypad);
// "<folder>/lang/<LCID>_<abbreviation>.keyb_lng".
std::string KeypadTextFileName(const std::string& programFolder, int lcid);
// A value as the keypad text file holds it: outer blanks and one pair of enclosing quotes dropped.
std::string KeypadFileValue(std::string value);

// Builds the image for the keypad from the keypad text file of `keypadLanguage` in the language's
// program folder, or, without that file, from the built-in texts of the active language (Czech
// when it is "CSY", else English). False, with the reason, when the file is there but cannot be read.
bool KeypadText_BuildImage(const THardware_Module& keypad, int keypadLanguage, const TLanguage& language,
                           TKeypadTextImage& image, std::string* error = nullptr);
