/*
 * Swaps the red and blue bytes, so 0xFF8000 becomes 0x0080FF, and prints a colour as hex text.
 */
#include "deploy/web/WebColor.h"

#include <cstdio>

int32_t ColorToHtml(int32_t color) {
  const uint32_t c = static_cast<uint32_t>(color);
  return static_cast<int32_t>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

std::string HtmlColorHex(int32_t rgb) {
  char text[8];
  // The mask keeps a set top byte from adding digits.
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(rgb) & 0xFFFFFFu);
  return text;
}
