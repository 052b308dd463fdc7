/*
 * Prints a filled bus configuration as source text: first the names of the known unit types, then
 * one block for each of five branches. A branch block declares its conversion lists, unit records
 * and module captions before the header table, because the header refers to them by name. Numbers
 * come from the table's bytes, while captions come from the module list, so both must belong to
 * the same run. Everything is appended to one string with bare line feeds, and only the writing
 * function turns these into CR LF.
 */
#include "generator/busconfig/BusConfigurationDump.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "generator/program/WorkFolderFile.h"
#include "model/ModuleCatalogue.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/FileIO.h"

namespace {

// The attribute lets the compiler check the arguments, from the third on, against the format
// string.
void Add(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Appends at most 511 characters, since vsnprintf returns the full length even when it had to cut
// the text. The longest caption list, 31 entries of four characters, takes 124 and fits.
void Add(std::string& out, const char* fmt, ...) {
  char buf[512];
  va_list args;
  va_start(args, fmt);
  const int n = std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  if (n > 0) out.append(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
}

// The text in the ANSI code page, cut or padded with blanks to exactly width characters, each as
// "'c',", the apostrophe as "$27,".
std::string CharList(const std::string& utf8, std::size_t width) {
  // Converting before the resize makes the width count ANSI bytes; cutting the UTF-8 text could
  // split a character.
  std::string text = Utf8ToAnsi(utf8).Text;
  text.resize(width, ' ');
  std::string out;
  out.reserve(width * 4);
  for (char c : text) {
    if (c == '\'') {
      out += "$27,";
    } else {
      out += '\'';
      out += c;
      out += "',";
    }
  }
  return out;
}

// A conversion list up to and including its first zero byte, at most the whole list.
void AddList(std::string& out, std::span<const uint8_t> list) {
  // The zero is printed before the loop stops, so the bytes 94 93 00 00 come out as $94,$93,$00.
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    Add(out, "$%02X", list[i]);
    if (list[i] == 0) break;
  }
}

const std::string kAlign(37, ' ');

// The first two bytes hold the length, high byte first. Capping it at the record size less 4 keeps
// the loop inside the slot even when the length is too large.
void AddRecord(std::string& out, std::span<const uint8_t> slot) {
  const uint8_t* data = slot.data() + 2;
  const std::size_t n = std::min<std::size_t>((static_cast<std::size_t>(slot[0]) << 8) | slot[1], kUnitRecordSize - 4);
  for (std::size_t i = 0; i < n; ++i) {
    if (i) out += ',';
    // Each remark is written before byte i and describes the bytes already printed: at i = 2 the
    // code is read from bytes 0 and 1. The comma must come before the remark, as the remark runs
    // to the end of the line.
    if (i == 2) {
      const uint16_t code = LittleWord(data);
      Add(out, " ;code = %i '%s'\n", code, HW_GetTypeName(code, false).c_str());
      out += kAlign;
    } else if (i == 4) {
      Add(out, " ;mode = $%02X\n", LittleWord(data + 2));
      out += kAlign;
    } else if (i == 6) {
      Add(out, " ;fadr = $%04X\n", LittleWord(data + 4));
      out += kAlign;
    } else if (i == 8) {
      Add(out, " ;ladr = $%02X, ndev \n", data[6]);
      // Breaks the rest into rows of six, counted from byte 8, so new rows start at bytes 14, 20,
      // 26 and so on.
      out += kAlign;
    } else if (i > 10 && (i - 8) % 6 == 0) {
      out += " ;\n";
      out += kAlign;
    }
    Add(out, "$%02X", data[i]);
  }
}

std::string BlockName(int master, int line) {
  char buf[32];
  if (master == 0)
    std::snprintf(buf, sizeof buf, "MI_RWB%i", line + 1);
  else
    std::snprintf(buf, sizeof buf, "MI%i_RWB%i", 2 * master - 2, line + 1);
  return buf;
}

void AddLineBlock(std::string& out, const THardwareList& modules, const TBusConfiguration& config, int m, int l) {
  const std::string name = BlockName(m, l);
  const char* N = name.c_str();
  const uint8_t* h = config.Bytes.data() + TBusConfiguration::BranchHeaderOffset(m, l);
  // The cap keeps the record and slot loops below within the branch, whatever count the header
  // holds.
  const int used = std::min<int>(h[kBranchSlotCount], kBranchSlots);

  out += "\n; *-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-* \n";
  Add(out, "#table byte[ORVIND]  konvert_IN_%s = ", N);
  AddList(out, config.InputList(m, l));
  out += "\n";
  Add(out, "#table byte[ORVIND]  konvert_OUT_%s = ", N);
  AddList(out, config.OutputList(m, l));
  out += "\n";
  // The index k is part of the table's name, and the slot rows at the end of the header refer to
  // the same names.
  for (int k = 0; k < used; ++k) {
    const auto slot = config.UnitRecord(m, l, k);
    Add(out, "#table byte[%i]  iniJed_%s_J%i = ", (slot[0] << 8) | slot[1], N, k);
    AddRecord(out, slot);
    out += "\n\n";
  }
  // Slot 0 belongs to the master, so the count of units is one less than the slots used; an empty
  // branch gives 0 rather than -1.
  Add(out, "#table byte desttable_%s = 2,%i,32,__indx(_tab_unit_desc),__indx(_tab_unit_desc)/256", N,
      used > 0 ? used - 1 : 0);
  for (const auto& module : modules) {
    // Null entries are passed over, and only type codes 1001 to 3998 are listed, the same range
    // that Place accepts.
    if (!module || module->TypeCode <= 1000 || module->TypeCode >= 3999) continue;
    if (module->MasterIndex != m || module->Line != l) continue;
    out += ",\n";
    out += std::string(36, ' ');
    // The type code goes out low byte first: 3128 is $0C38 and prints as $38, $0C. The 31
    // characters and the closing 0 make up the 32 in the table's head.
    Add(out, "$%02X, $%02X, %s0", module->TypeCode & 0xFF, (module->TypeCode >> 8) & 0xFF,
        CharList(module->Caption, 31).c_str());
  }
  out += "\n\n";
  Add(out, "#table _TTS_ORVINIT_CH _Table_ORVAN_%s = \n", N);
  Add(out, "       $%04X,$%04X,\n", LittleWord(h), LittleWord(h + 2));
  Add(out, "       %i,%i,$%X,%i,%i,__indx(desttable_%s),%i,\n", h[4], h[5], h[6], h[7], h[8], N, h[11]);
  out += "       0,0,0,0,\n";
  // The mask drops bit 24, which PrepareBranches sets in the output start, so that both lines
  // print a plain image offset.
  Add(out, "       __offset32(%%X%u), ;\n", LittleDWord(h + kBranchInputStart) & 0xFFFFFF);
  Add(out, "       __offset32(%%Y%u), ;\n", LittleDWord(h + kBranchOutputStart) & 0xFFFFFF);
  // From here on the declaration uses symbolic names, and the value really stored in the table
  // appears only in the remark behind each one.
  Add(out, "       __offset32(ORV_Stat_%s),   ;0x%X  \n", N, LittleDWord(h + 32));
  Add(out, "       __offset32(ORV_Err_%s),    ;0x%X  \n", N, LittleDWord(h + 36));
  Add(out, "       __indx(konvert_IN_%s), ;0x%X  \n", N, LittleWord(h + kBranchInputListEntry));
  Add(out, "       __indx(konvert_OUT_%s),;0x%X  \n", N, LittleWord(h + kBranchOutputListEntry));
  Add(out, "       %i,%i", h[kBranchSlotCount], h[kBranchSlotCapacity]);
  for (int k = 0; k < used; ++k) {
    // The words at 4 and 6 of a slot are the input and output sizes that Place stored there.
    const uint8_t* d = h + kBranchSlots0 + static_cast<std::size_t>(k) * kBranchSlotSize;
    Add(out, ",\n       $%x,$%x,__indx(iniJed_%s_J%i),%i,%i", d[0], d[1], N, k, LittleWord(d + 4), LittleWord(d + 6));
  }
  out += "\n\n";
}

}  // namespace

std::string BusConfigurationDumpText(const THardwareList& modules, const TBusConfiguration& config) {
  std::string out;
  out.reserve(64 * 1024);
  out += "#ifdef debug_verze_konfig\n";
  std::vector<std::pair<int, std::string>> units;
  for (const int32_t code : HW_TypeNameCodes())
    if (code >= 1000 && code <= 3998) units.emplace_back(code, HW_GetTypeName(code, false));
  Add(out, "#table byte _tab_unit_desc = 2,%i,18,$FF,$FF", static_cast<int>(units.size()));
  for (const auto& [code, name] : units)
    Add(out, ",\n    $%02X,$%02X, %s0", code & 0xFF, (code >> 8) & 0xFF, CharList(name, 17).c_str());
  static constexpr int kBlocks[5][2] = {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
  for (const auto& b : kBlocks) AddLineBlock(out, modules, config, b[0], b[1]);
  out += "#endif\n";
  return out;
}

bool WriteBusConfigurationDump(const std::string& path, const THardwareList& modules, const TBusConfiguration& config) {
  const std::string text = BusConfigurationDumpText(modules, config);
  std::string crlf;
  // Leaves room for one added CR per 16 characters; a text with shorter lines just makes the
  // string grow.
  crlf.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return WriteWorkFolderFile(path, crlf);
}
