#pragma once
// Texts the controller shows on its keypads and sends: CP1250 bytes with the Czech accented
// letters made plain; other characters the code page holds stay as they are.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The text in the controller's code page (CP1250), letter for letter: one byte a character, so a
// limit counted in these bytes never cuts a character in half; a character the page cannot hold
// becomes "?".
std::string ControllerCodePageText(std::string_view utf8);
// The same with the Czech accented letters made plain first.
std::string ControllerPlainText(std::string_view utf8);
// The plain text into a field of `width` bytes, cut without a terminator; the bytes after a shorter
// text stay as they are.
void PutControllerText(uint8_t* field, std::size_t width, std::string_view utf8);
