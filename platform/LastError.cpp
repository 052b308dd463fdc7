/*
 * Keeps one status code per thread, ERROR_SUCCESS until that thread sets another.
 */
#include "platform/LastError.h"

namespace {
thread_local uint32_t tLastError = ERROR_SUCCESS;
}

void SetLastError(uint32_t code) { tLastError = code; }
uint32_t GetLastError() { return tLastError; }
