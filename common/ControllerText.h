#pragma once
// Texts the controller shows on its keypads and sends: CP1250 bytes with the Czech accented
// letters made plain; other characters the code page holds stay as they are.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

std::string ControllerPlainText(std::string_view utf8);
// The plain text into a field of `width` bytes, cut without a terminator; the bytes after a shorter
// text stay as they are.
void PutControllerText(uint8_t* field, std::size_t width, std::string_view utf8);
