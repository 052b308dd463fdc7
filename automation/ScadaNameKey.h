#pragma once
// What the SCADA-name fields of counters and timers accept as typed: of the printable 7-bit
// characters only "_", letters and digits; control characters (backspace) and 8-bit ones pass.
inline bool ScadaNameKeyAccepted(unsigned char c) {
  if (c < 32 || c > 127) return true;
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
