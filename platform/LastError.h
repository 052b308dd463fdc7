#pragma once
#include <cstdint>

// The operating system's last-error status as the callers of point lookups test it.
constexpr uint32_t ERROR_SUCCESS = 0;
constexpr uint32_t ERROR_FILE_NOT_FOUND = 2;

void SetLastError(uint32_t code);
uint32_t GetLastError();
