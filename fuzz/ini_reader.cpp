// Any bytes as an INI text and as a value list: no crash, no hang, and what the object writes reads
// back to the same object.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/IniFile.h"
#include "platform/TextUtils.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
// Names the writer keeps as given.
bool Plain(std::string_view s) { return s.find_first_of("\r\n=") == std::string_view::npos; }
// A key line that starts with ";" reads back as a comment, one that starts with "[" may read as a
// section header; the program's keys never do.
bool KeyReadsBack(std::string_view s) {
  auto b = s.find_first_not_of(" \t\r\n");  // line breaks are written as blanks
  return b == std::string_view::npos || (s[b] != ';' && s[b] != '[');
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  TMemIniFile ini;
  ini.SetText(text);
  std::string written = ini.GetText();
  for (const std::string& section : ini.ReadSections()) {
    Check(ini.SectionExists(section));
    for (const std::string& key : ini.ReadSection(section)) {
      Check(ini.ValueExists(section, key));
      (void)ini.ReadString(section, key, "");
      (void)ini.ReadInteger(section, key, 0);
      (void)ini.ReadBool(section, key, false);
      (void)ini.ReadFloat(section, key, 0.0);
    }
    (void)ini.ReadSectionValues(section);
  }

  // Writing reaches a fixed point: the text read back writes the same text again.
  TMemIniFile again;
  again.SetText(written);
  Check(again.GetText() == written);

  // Writes with the input's own pieces as names and values, then a round trip through the text.
  std::string left = SeparateLeft(text, "=");
  std::string right = SeparateRight(text, "=");
  ini.WriteString(left, right, text);
  ini.WriteInteger(right, left, static_cast<int>(size));
  if (Plain(left) && Plain(right)) Check(ini.ReadInteger(right, left, -1) == static_cast<int>(size));
  if (KeyReadsBack(left) && KeyReadsBack(right)) {
    TMemIniFile reread;
    reread.SetText(ini.GetText());
    Check(reread.GetText() == ini.GetText());
  }
  ini.DeleteKey(left, right);
  ini.EraseSection(right);

  auto fields = ParseParametersEx(text);
  for (const std::string& f : fields) Check(f == Trim(f));
  (void)ParseParametersEx(text, "=;");
  (void)ReplaceString(text, ";", "\";\"");
  return 0;
}
