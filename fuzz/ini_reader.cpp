// Any bytes as an INI text and as a value list: no crash, no hang, what the object writes reads
// back to the same object, and every write it accepts reads back equal.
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
// Section names and values are written on one line, line breaks as blanks.
std::string OneLine(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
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
  // A write the object accepts reads back equal, in memory and from its text.
  const bool first = ini.WriteString(left, right, text);
  Check(first == TMemIniFile::KeyReadsBack(right));
  if (first) Check(ini.ReadString(OneLine(left), right, "?") == OneLine(text));
  const bool second = ini.WriteInteger(right, left, static_cast<int>(size));
  Check(second == TMemIniFile::KeyReadsBack(left));
  if (second) Check(ini.ReadInteger(OneLine(right), left, -1) == static_cast<int>(size));
  TMemIniFile reread;
  reread.SetText(ini.GetText());
  Check(reread.GetText() == ini.GetText());
  if (first) Check(reread.ReadString(OneLine(left), right, "?") == ini.ReadString(OneLine(left), right, "?"));
  if (second) Check(reread.ReadInteger(OneLine(right), left, -1) == static_cast<int>(size));
  ini.DeleteKey(left, right);
  ini.EraseSection(right);

  auto fields = ParseParametersEx(text);
  for (const std::string& f : fields) Check(f == Trim(f));
  (void)ParseParametersEx(text, "=;");
  (void)ReplaceString(text, ";", "\";\"");
  return 0;
}
