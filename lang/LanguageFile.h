#pragma once
// Reading a language file. Translators edit these files by hand, so the reader accepts what
// common editors save: UTF-8 with or without a byte-order mark, UTF-16 with one (little or big
// endian), and blanks around "=" ("btnYES = Ano" is the key btnYES). A file that cannot be read
// as text is not used at all, so that nothing is written over it.
#include <memory>
#include <string>
#include <string_view>

#include "platform/IniFile.h"

enum class TLanguageFileStatus { Loaded, Missing, Unreadable, NotText };

struct TLanguageFileLoad {
  std::unique_ptr<TMemIniFile> File;  // null unless Loaded
  TLanguageFileStatus Status = TLanguageFileStatus::Missing;
};

// The file's text as UTF-8; false when it is not text (a NUL byte after decoding, an odd-sized
// UTF-16 body, or an unpaired surrogate).
bool DecodeLanguageText(std::string_view bytes, std::string& utf8);
// Drops the blanks around each key, and those after "=" when the key had blanks before it.
std::string TrimLanguageKeys(std::string_view text);
TLanguageFileLoad LoadLanguageFile(const std::string& path);
