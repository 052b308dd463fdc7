/*
 * Turns UTF-8 text into the controller's single-byte text: a table swaps accented letters for
 * ASCII, the code page conversion handles the rest, and the field writer copies the result into a
 * fixed-width buffer.
 */
#include "common/ControllerText.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/CodePage.h"

namespace {

constexpr std::array<std::pair<std::string_view, char>, 30> kPlain = {{
    {"á", 'a'}, {"č", 'c'}, {"ď", 'd'}, {"é", 'e'}, {"ě", 'e'}, {"í", 'i'}, {"ň", 'n'}, {"ó", 'o'},
    {"ř", 'r'}, {"š", 's'}, {"ť", 't'}, {"ú", 'u'}, {"ů", 'u'}, {"ý", 'y'}, {"ž", 'z'}, {"Á", 'A'},
    {"Č", 'C'}, {"Ď", 'D'}, {"É", 'E'}, {"Ě", 'E'}, {"Í", 'I'}, {"Ň", 'N'}, {"Ó", 'O'}, {"Ř", 'R'},
    {"Š", 'S'}, {"Ť", 'T'}, {"Ú", 'U'}, {"Ů", 'U'}, {"Ý", 'Y'}, {"Ž", 'Z'},
}};

}  // namespace

std::string ControllerCodePageText(std::string_view utf8) { return ConvertCodePage(utf8, "UTF-8", "CP1250").Text; }

std::string ControllerPlainText(std::string_view utf8) {
  std::string plain;
  plain.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    bool replaced = false;
    // A letter here takes several bytes in UTF-8, so whole sequences are compared and skipped: the
    // two bytes of "á" become one 'a'.
    for (const auto& [letter, ascii] : kPlain) {
      if (utf8.substr(i, letter.size()) == letter) {
        plain.push_back(ascii);
        i += letter.size();
        replaced = true;
        break;
      }
    }
    // Other bytes pass through unchanged, so a character outside the table reaches the conversion
    // complete.
    if (!replaced) plain.push_back(utf8[i++]);
  }
  return ControllerCodePageText(plain);
}

void PutControllerText(uint8_t* field, std::size_t width, std::string_view utf8) {
  const std::string plain = ControllerPlainText(utf8);
  std::copy_n(plain.begin(), std::min(plain.size(), width), field);
}
