#pragma once
// What the HTML exports share: the document head with the font of the settings (texts are escaped
// with EscapeHtmlText of deploy/web/WebText.h).
#include <string>

#include "deploy/web/WebText.h"

class TMemIniFile;

enum class TExportCellAlign { Centre, Left };

// Lines 1-19 of an export document, CR LF after each: a table style (centred cells of 65 px, or
// left-aligned cells of free width) and the body's font from HTML/Font and HTML/Size.
std::string ExportHtmlHead(const TMemIniFile* globalIni, TExportCellAlign align, const std::string& title = {});
// The closing lines after the last table.
std::string ExportHtmlTail();
