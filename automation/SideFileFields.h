#pragma once
// Reading the pieces of a ";"-separated value list of the side files and the project file: a piece
// that is absent or holds no number leaves the field at the value it already has.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace SideFileFields {

using TPieces = std::vector<std::string>;

// The piece as a whole number in the 32-bit range (signed or unsigned spelling), or nothing.
std::optional<long long> IntPiece(const TPieces& pieces, std::size_t index);
// A 32-bit signed field: the default when the piece is absent or unreadable.
int32_t Int32Piece(const TPieces& pieces, std::size_t index, int32_t def);
// The low bits of an unsigned field of the given width.
uint32_t UIntPiece(const TPieces& pieces, std::size_t index, uint32_t def);
bool FlagPiece(const TPieces& pieces, std::size_t index, bool def);  // nonzero = true
std::string TextPiece(const TPieces& pieces, std::size_t index, const std::string& def);
// Absent: the default; present without a number: 0 (',' accepted as the decimal point).
double FloatPieceOrZero(const TPieces& pieces, std::size_t index, double def);
// Absent or without a number: the default.
double FloatPieceOrDefault(const TPieces& pieces, std::size_t index, double def);

// Local wall-clock time of now.
std::tm LocalNow();
// Days since 30 December 1899 of a local date (the integer part of a desktop date-time value).
long long DayCountOf(const std::tm& local);
// "dd.mm.yyyy hh:nn:ss"
std::string DateTimeText(const std::tm& local);

}  // namespace SideFileFields
