/*
 * Turns the used and total figures of four memory areas into percentages and into the bar's width,
 * colour and text. Report and SetTotalsFromMap feed the figures, Levels computes the percentages
 * afresh on each call, and the bar follows the fullest area. A failed count overrides width and
 * colour until ClearCountFailed.
 */
#include "automation/MemoryUsage.h"

#include <algorithm>
#include <cmath>

#include "platform/Numbers.h"

// Replaces the three totals outright, so they can fall here, whereas Report only raises them.
// CodeLimit is left as it is.
void TMemoryUsage::SetTotalsFromMap(uint16_t noRemLength, uint16_t remLength, uint16_t fbLength) {
  RamTotal = noRemLength;
  RemTotal = remLength;
  FbTotal = fbLength;
}

bool TMemoryUsage::Report(const TMessage& message) {
  const auto used = static_cast<uint32_t>(message.WParam);
  const auto total = static_cast<uint32_t>(message.LParam);
  switch (message.Msg) {
    case WM_GEN_NOREM_USAGE:
      RamUsed = used;
      RamTotal = std::max(RamTotal, total);
      return true;
    case WM_GEN_REM_USAGE:
      RemUsed = used;
      RemTotal = std::max(RemTotal, total);
      return true;
    case WM_GEN_FB_USAGE:
      FbUsed = used;
      FbTotal = std::max(FbTotal, total);
      return true;
    case WM_GEN_CODE_USAGE:
      // Code arrives in 16-byte units: a used figure of 0x1D00 becomes the end address 0x1D000.
      CodeEnd = used * 16;
      CodeLimit = std::max(CodeLimit, total * 16);
      return true;
    default:
      return false;
  }
}

void TMemoryUsage::SetCountFailed(std::string reason) {
  FCountFailed = true;
  FFailReason = std::move(reason);
}

void TMemoryUsage::ClearCountFailed() {
  FCountFailed = false;
  FFailReason.clear();
}

TMemoryLevels TMemoryUsage::Levels() const {
  TMemoryLevels l;
  const uint32_t codeSpan = CodeLimit - kMemoryCodeBase;
  // One zero divisor switches all four levels to the plain figures, so no division by zero takes
  // place.
  if (RamTotal == 0 || RemTotal == 0 || FbTotal == 0 || codeSpan == 0) {
    l.Ram = RamUsed * 100.0;
    l.Rem = RemUsed * 100.0;
    l.Fb = FbUsed * 100.0;
    l.Code = CodeEnd * 100.0;
  } else {
    l.Ram = RamUsed / (RamTotal * 0.01);
    l.Rem = RemUsed / (RemTotal * 0.01);
    l.Fb = FbUsed / (FbTotal * 0.01);
    // The base is not counted as use: an end of 0x1D000 is 3072 bytes into a span of 80896 (limit
    // 0x30000), or 3.80 percent. The test before it keeps the unsigned difference from wrapping.
    l.Code = CodeEnd < kMemoryCodeBase ? 0.0 : (CodeEnd - kMemoryCodeBase) / (codeSpan * 0.01);
  }
  l.Max = std::max({l.Ram, l.Rem, l.Fb, l.Code});
  return l;
}

int TMemoryUsage::BarWidth(int width) const {
  if (width <= 0) return 0;
  if (FCountFailed) return width;
  const double length = std::trunc(width * Levels().Max * 0.01);
  if (length <= 0) return 0;
  // Compared as a double before the cast, so a huge level cannot overflow the int.
  return length >= width ? width : static_cast<int>(length);
}

uint32_t TMemoryUsage::BarColour() const {
  // A level of exactly 80 is still blue.
  return FCountFailed || Levels().Max > 80 ? kMemoryBarLightRed : kMemoryBarBlue;
}

std::string TMemoryUsage::Text(bool debug) const {
  const TMemoryLevels l = Levels();
  if (!debug) return FormatFixed(l.Max, 2) + " %";
  auto group = [](const char* label, uint32_t used, double level) {
    return std::string(label) + " = " + std::to_string(used) + " (" + FormatFixed(level, 2) + ")   ";
  };
  return group("RAM", RamUsed, l.Ram) + group("REM", RemUsed, l.Rem) + group("FB ", FbUsed, l.Fb) +
         group("COD", CodeEnd, l.Code);
}
