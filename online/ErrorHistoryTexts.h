#pragma once
// The fixed texts of the controller's error history records, chosen by class, code and detail.
#include <cstddef>
#include <cstdint>

struct TErrorTextLookup {
  const char* Text = nullptr;  // nullptr: the class has no text for this code or detail
  bool PowerFallback = false;  // a power-event code without a text of its own
};

// Classes 0xA0 to 0xAF share one set of texts.
uint8_t ErrorTextClass(uint8_t cls);

TErrorTextLookup FindErrorText(uint8_t cls, uint8_t code, uint16_t detail);

// Distinct entries of the table, the two fallbacks included.
size_t ErrorTextCount();
