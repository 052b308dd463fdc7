/*
 * Turns single pieces of a split value list into typed fields, and supplies the date and time
 * helpers. The integer and flag readers all go through IntPiece, so they agree on what counts as
 * unreadable.
 */
#include "automation/SideFileFields.h"

#include <chrono>
#include <cstdio>

#include "platform/Numbers.h"

namespace SideFileFields {

std::optional<long long> IntPiece(const TPieces& pieces, std::size_t index) {
  if (index >= pieces.size()) return std::nullopt;
  auto v = ParseInt(pieces[index]);
  // The range spans both spellings of 32 bits, from INT32_MIN to UINT32_MAX; anything outside is
  // treated like text.
  if (!v || *v < INT32_MIN || *v > static_cast<long long>(UINT32_MAX)) return std::nullopt;
  return v;
}

int32_t Int32Piece(const TPieces& pieces, std::size_t index, int32_t def) {
  auto v = IntPiece(pieces, index);
  if (!v) return def;
  // Going through uint32_t keeps the bit pattern: "4294967295" and "-1" both give -1.
  return static_cast<int32_t>(static_cast<uint32_t>(*v));
}

uint32_t UIntPiece(const TPieces& pieces, std::size_t index, uint32_t def) {
  auto v = IntPiece(pieces, index);
  if (!v) return def;
  return static_cast<uint32_t>(*v);
}

bool FlagPiece(const TPieces& pieces, std::size_t index, bool def) {
  auto v = IntPiece(pieces, index);
  if (!v) return def;
  return static_cast<uint32_t>(*v) != 0;
}

std::string TextPiece(const TPieces& pieces, std::size_t index, const std::string& def) {
  return index < pieces.size() ? pieces[index] : def;
}

double FloatPieceOrZero(const TPieces& pieces, std::size_t index, double def) {
  if (index >= pieces.size()) return def;
  // An empty piece that is present gives 0 here, but def in FloatPieceOrDefault.
  return ParseFloat(pieces[index]).value_or(0.0);
}

double FloatPieceOrDefault(const TPieces& pieces, std::size_t index, double def) {
  if (index >= pieces.size()) return def;
  return ParseFloat(pieces[index]).value_or(def);
}

std::tm LocalNow() {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

long long DayCountOf(const std::tm& local) {
  using namespace std::chrono;
  // std::tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
  year_month_day ymd{year(local.tm_year + 1900), month(static_cast<unsigned>(local.tm_mon + 1)),
                     day(static_cast<unsigned>(local.tm_mday))};
  constexpr sys_days kDesktopEpoch = sys_days(year(1899) / December / 30);
  // 1 January 1900 gives 2; earlier dates than the epoch give negative counts.
  return (sys_days(ymd) - kDesktopEpoch).count();
}

std::string DateTimeText(const std::tm& local) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02i.%02i.%04i %02i:%02i:%02i", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
  return buf;
}

}  // namespace SideFileFields
