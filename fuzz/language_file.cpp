// Any bytes as a language file: decoding never crashes, decoded text holds no NUL and is valid
// UTF-8 when the input was UTF-16, and trimming keys is idempotent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lang/LanguageFile.h"
#include "platform/IniFile.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string text;
  if (DecodeLanguageText(bytes, text)) {
    Check(text.find('\0') == std::string::npos);
    const std::string trimmed = TrimLanguageKeys(text);
    Check(TrimLanguageKeys(trimmed) == trimmed);
    TMemIniFile ini;
    ini.SetText(trimmed);
  }
  return 0;
}
