#pragma once
// printf-style text for the generator's debug and list files. Only integer and text conversions go
// through it: they do not depend on the locale (reals are written with FormatFixed).
#include <cstdio>
#include <string>

template <class... Args>
std::string Fmt(const char* format, Args... args) {
  const int n = std::snprintf(nullptr, 0, format, args...);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format, args...);
  out.resize(static_cast<std::size_t>(n));
  return out;
}
