/*
 * Turns a fixed-size character buffer, which need not be zero-terminated, into a string; a null
 * buffer gives an empty one.
 */
#include "common/FixedText.h"

#include <cstring>

std::string BufferToText(const void* buffer, std::size_t length) {
  if (!buffer) return {};
  const char* p = static_cast<const char*>(buffer);
  const void* zero = std::memchr(p, 0, length);
  return std::string(p, zero ? static_cast<const char*>(zero) - p : length);
}
