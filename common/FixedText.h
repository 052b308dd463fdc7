#pragma once
#include <cstddef>
#include <string>

// The text of a fixed-length character field (firmware headers, module records): the bytes up to
// the first zero byte, at most `length` of them.
std::string BufferToText(const void* buffer, std::size_t length);
