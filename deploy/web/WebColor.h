#pragma once
#include <cstdint>
#include <string>

// The Windows colour 0x00BBGGRR as 0x00RRGGBB; the top byte is dropped.
int32_t ColorToHtml(int32_t color);
// Six upper-case hex digits, as "#%06X" wants them.
std::string HtmlColorHex(int32_t rgb);
