#pragma once
// The text files a run leaves in its work folder for people and other programs: CR LF line ends,
// the ANSI code page, readable by their owner only (they may show block data, codes and digests).
#include <string>
#include <string_view>

class GeneratorRun;

// text: UTF-8 with "\n" line ends. False, with a line in config.log, when the file cannot be
// written; the run goes on without it.
bool WriteDebugTextFile(GeneratorRun& run, const std::string& fileName, std::string_view text);

// A name or comment for one row or field of such a file: tabs and line ends as blanks.
std::string OneRowText(std::string_view text);
