/*
 * Turns the built program into one structured-text source, assembled in a single string from top
 * to bottom. The used part of each data space and the filled part of the block tables become array
 * initialisers, then come the fixed type section and one AT variable per block of a listed type.
 * Everything is read from run.Program, so the text has to be made before the end of the run
 * empties those tables. The array names written first are the ones the located variables refer to,
 * so both places must change together.
 */
#include "generator/run/DebugDeclarations.h"

#include <algorithm>
#include <charconv>
#include <type_traits>
#include <vector>

#include "generator/run/DebugTextFile.h"
#include "generator/run/GeneratorRunState.h"
#include "generator/program/TextFormat.h"

namespace {

constexpr const char* kSeparator = "(* ******************************************************* *)\n";

// Unsigned values in decimal, comma-separated, a line break before the 51st, 101st ... value.
template <class T, class Stop>
void ValueList(const std::vector<T>& values, std::size_t count, Stop stop, std::string& out) {
  // Signed element types are refused at compile time, since a minus sign is not provided for in
  // these lists.
  static_assert(std::is_unsigned_v<T>);
  // The caller's count may exceed the table, so it is limited to the elements that exist.
  count = std::min(count, values.size());
  out.reserve(out.size() + count * 4);
  char digits[16];
  for (std::size_t k = 0; k < count; ++k) {
    if (k > 0) {
      out += ',';
      if (k % 50 == 0) out += '\n';
    }
    // to_chars writes a byte as a number, not as a character, and adds no terminating zero, so the
    // text is taken up to the returned pointer.
    out.append(digits, std::to_chars(digits, digits + sizeof digits, values[k]).ptr);
    // The value is tested after it has been written, so the terminating value is part of the list:
    // 5, 7, 0, 0 with a stop at zero gives "5,7,0".
    if (stop(values[k])) break;
  }
}

// A negative length becomes 0; cast directly it would turn into a huge count.
std::size_t Size(int32_t length) { return length > 0 ? static_cast<std::size_t>(length) : 0; }

// Ties a block type to its declaration row. Each format takes the running number, the data space
// name, the byte offset and the comment, in that order; a new row must keep to it, because the
// arguments are passed the same way for all of them.
struct TLocated {
  int Type;
  const char* Format;
};

constexpr TLocated kLocated[] = {
    {fbIM, "  blok_IM_%i  AT %s[%i] : TBLOK_IM;  // %s\n"},   {fbSA, "  blok_SA_%i  AT %s[%i] : TBLOK_SA;  // %s\n"},
    {fbDMR, "  blok_DMR_%i AT %s[%i] : TBLOK_DMR; // %s\n"},  {fbTHM, "  blok_THM_%i AT %s[%i] : TBLOK_THM; // %s\n"},
    {fbTAW, "  blok_TAW_%i AT %s[%i] : TBLOK_TAW; // %s\n"},  {fbTAM, "  blok_TAM_%i AT %s[%i] : TBLOK_TAM; // %s\n"},
    {fbTAY, "  blok_TAY_%i AT %s[%i] : TBLOK_TAY; // %s\n"},  {fbTP2, "  blok_TP2_%i AT %s[%i] : TBLOK_TP2; // %s\n"},
    {fbTP4, "  blok_TP4_%i AT %s[%i] : TBLOK_TP4; // %s\n"},  {fbTHS, "  blok_THS_%i AT %s[%i] : TBLOK_THS; // %s\n"},
    {fbLAr, "  blok_LAR_%i AT %s[%i] : TBLOK_LAR; // %s\n"},  {fbIFBO, "  blok_IFBO_%i AT %s[%i]: TBLOK_IFBO;// %s\n"},
    {fbIF32, "  blok_IF32_%i AT %s[%i]: TBLOK_IF32;// %s\n"}, {fbAG, "  blok_AG_%i   AT %s[%i]: TBLOK_AG;// %s\n"},
};

void LocatedDeclarations(const TFBProgram& p, std::string& out) {
  // Each listed type has its own counter, raised before use: blocks in the order IM, SA, IM become
  // blok_IM_1, blok_SA_1 and blok_IM_2. The numbers therefore follow the list order and shift when
  // a block is inserted.
  int numbers[std::size(kLocated)] = {};
  for (const auto& block : p.FBList) {
    const TUsedIO& b = *block;
    for (std::size_t i = 0; i < std::size(kLocated); ++i) {
      if (kLocated[i].Type != b.FBType) continue;
      // A block belongs to the retentive space when its image pointer is the start of that space's
      // buffer. Any other pointer, null included, is declared in DataSpaceNoREM.
      const bool retentive = b.DataImage && b.DataImage == p.DataSpaceREM.data();
      // The comment has to stay on one row: after a line break its remainder would stand outside
      // the // comment and be read as source.
      out += Fmt(kLocated[i].Format, ++numbers[i], retentive ? "DataSpaceREM" : "DataSpaceNoREM", b.DataOffset,
                 OneRowText(b.Comment).c_str());
      break;
    }
  }
}

}  // namespace

std::string DebugDeclarationsText(const GeneratorRun& run) {
  const TFBProgram& p = run.Program;
  const auto never = [](auto) { return false; };
  // The block tables are written up to and including their first zero, which leaves out the unused
  // rest of the MaxFB places.
  const auto atZero = [](auto v) { return v == 0; };
  std::string out = "{$ifdef debug_verze}\n";
  out += "VAR_GLOBAL RETAIN\n";
  out += "  DataSpaceREM   : array[0.._LenDataSpaceREM-1] of usint := [  //remanentni prostor pro datove struktury FB\n";
  // Only the bytes handed out so far are listed, and never more than the space holds: a fill
  // pointer of 300 in a space of 1000 gives 300 values.
  ValueList(p.DataSpaceREM, std::min(std::size_t{p.ui_PTR_REM}, Size(p.LenDataSpaceREM)), never, out);
  out += "];\n";
  out += "END_VAR\n";
  out += kSeparator;
  out += "VAR_GLOBAL\n";
  out += "  DataSpaceNoREM : array[0.._LenDataSpaceNoREM-1] of usint := [ //neremanentni prostor pro datove struktury FB\n";
  ValueList(p.DataSpaceNoREM, std::min(std::size_t{p.ui_PTR_NoREM}, Size(p.LenDataSpaceNoREM)), never, out);
  out += "];\n";
  out += "END_VAR\n";
  out += kSeparator;
  const std::size_t maxFB = Size(p.MaxFB);
  out += "//{CONST_IN_TABLE}\n";
  out += "VAR_GLOBAL CONSTANT\n";
  out += "  FBcode    : array[1.._NumFB] of usint := [    //tabulka operacnich kodu FB\n";
  ValueList(p.FBcode, maxFB, atZero, out);
  out += "];\n";
  out += "  FBptr     : array[1.._NumFB] of udint := [    //tabulka pointeru datovych struktur FB\n";
  ValueList(p.FBptr, maxFB, atZero, out);
  out += "];\n";
  out += "END_VAR\n";
  out += kSeparator;
  out += "{CONST_IN_TABLE}\n";
  out += "VAR_GLOBAL CONSTANT\n";
  out += "  OXRinfo   : array[1.._LenOXRinfo] of usint := [    //tabulka operacnich kodu FB\n";
  out += "];\n";
  out += "END_VAR\n";
  const std::string_view types = DebugDeclarationTypes();
  out += types;
  if (!types.empty() && types.back() != '\n') out += '\n';
  out += "var_global\n";
  LocatedDeclarations(p, out);
  out += "  // blok_xxx AT DataSpaceNoREM[] : Txxxxx\n";
  out += "end_var\n";
  out += "{$end_if}\n";
  return out;
}

void WriteDebugDeclarations(GeneratorRun& run) {
  WriteDebugTextFile(run, "deklar_debug.st", DebugDeclarationsText(run));
}
