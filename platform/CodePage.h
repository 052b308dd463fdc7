#pragma once
// UTF-8 in memory; the ANSI code page (setting AnsiCodePage, default 1250) only where a file or the
// controller holds ANSI bytes.
#include <string>
#include <string_view>

void SetAnsiCodePage(int codePage);
int AnsiCodePage();

struct TCodePageResult {
  std::string Text;
  int Replaced = 0;  // characters the target could not hold, written as "?"
};

TCodePageResult Utf8ToAnsi(std::string_view utf8);
TCodePageResult AnsiToUtf8(std::string_view ansi);
// Between any two iconv code page names ("UTF-8", "CP1250", "CP852", ...).
TCodePageResult ConvertCodePage(std::string_view text, const std::string& from, const std::string& to);
