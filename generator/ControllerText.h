#pragma once
// Texts the controller shows on its keypads and sends: CP1250 bytes with the Czech accented
// letters made plain; other characters the code page holds stay as they are.
#include <string>
#include <string_view>

std::string ControllerPlainText(std::string_view utf8);
