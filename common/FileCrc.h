#pragma once
#include <cstdint>
#include <string>

// Crc32 over the whole content of the file; 0 when the file is missing or cannot be read.
uint32_t FileCrc(const std::string& path);
