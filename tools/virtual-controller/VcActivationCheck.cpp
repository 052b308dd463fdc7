/*
 * Checks a program and its table in the controller's memory and collects one text per problem. The
 * header comes first, because the offsets and sizes for the later checks are read from it; if it
 * fails, the run ends there. For some CPU letters the code, labels and block codes follow, working
 * on one copy of the program. The table check comes last and runs for every CPU letter. Findings
 * add up, so one run can report several independent problems.
 */
#include "VcActivationCheck.h"

#include "VcDefaultState.h"
#include "platform/ByteOrder.h"

namespace {


class TCheck {
 public:
  explicit TCheck(TVcMemory& m) : M(m) {}

  std::vector<std::string> Run() {
    if (!M.ReadAbsolute(vc::ProgramArea, 42, Header)) return Found("the program header cannot be read");
    if (BigWord(Header.data()) != 42)
      return Found("the header length word is " + std::to_string(BigWord(Header.data())));
    // The CRC is taken with the upper half of byte 12 cleared. This is done on a copy, so Header
    // keeps the bytes as they were read.
    std::vector<uint8_t> h(Header);
    h[12] &= 0x0F;
    // The range includes the stored CRC, and the register then ends at zero when the data is
    // intact. CheckCode uses the same property.
    if (VcCrcRegister(h.data(), h.size()) != 0) return Found("the header CRC does not check");
    const char cpu = static_cast<char>(M.Identification[11]);
    const uint32_t codeAt = BigWord(Header.data() + 6);
    const uint32_t units = BigWord(Header.data() + 8);
    if (cpu == 'G' || cpu == 'K') {
      // Code is counted in units of 16 bytes: an offset of 42 and 10 units give 202 bytes. Both
      // values are 16-bit words, so the sum cannot overflow 32 bits.
      const uint32_t size = codeAt + 16u * units;
      if (size > vc::ProgramAreaSize) return Found("the program's " + std::to_string(size) + " bytes exceed the program area");
      // At least the 42 header bytes are read, even when the header gives a smaller size.
      if (!M.ReadAbsolute(vc::ProgramArea, size < 42 ? 42 : size, Program)) return Found("the program cannot be read");
      if (units != 0) CheckCode(codeAt, units);
      if (BigWord(Header.data() + 14) != 0) CheckLabels(BigWord(Header.data() + 14), codeAt, size);
      if (BigWord(Header.data() + 22) != 0) CheckBlockCodes(BigWord(Header.data() + 22));
    }
    CheckTable();
    return Findings;
  }

 private:
  // Returns the whole list so that Run can record a problem and leave in one statement; the other
  // checks ignore the result and go on.
  std::vector<std::string> Found(std::string text) {
    Findings.push_back(std::move(text));
    return Findings;
  }

  // The end of the code needs no test here, because Run read exactly up to at + 16 * units.
  void CheckCode(uint32_t at, uint32_t units) {
    if (at < 42) {
      Found("the code area starts inside the header");
      return;
    }
    if (VcCrcRegister(Program.data() + at, 16u * units) != 0) Found("the code CRC does not check");
  }

  void CheckLabels(uint32_t table, uint32_t codeAt, uint32_t size) {
    if (table + 4u * vc::LabelCount > Program.size()) {
      Found("the label table lies outside the program");
      return;
    }
    for (uint32_t label = 0; label < vc::LabelCount; ++label) {
      const uint32_t at = BigDWord(Program.data() + table + 4 * label);
      // Zero marks a label the program does not use.
      if (at == 0) continue;
      // Four bytes are compared below, so the whole instruction must lie inside the program.
      if (at < codeAt || at + 4 > size) {
        Found("label " + std::to_string(label) + " points outside the code area");
        continue;
      }
      // A label must point at an instruction that carries its own number: for label 5 the bytes
      // are 03 64 00 05.
      if (Program[at] != 0x03 || Program[at + 1] != 0x64 || BigWord(Program.data() + at + 2) != label)
        Found("label " + std::to_string(label) + " does not point at its label instruction");
    }
  }

  void CheckBlockCodes(uint32_t tables) {
    const uint32_t at = tables + M.MapWord(15);
    const uint32_t maxFB = M.MapWord(23);
    // Looks for the zero byte that ends the table and stops at the entry limit or at the program's
    // end, whichever comes first.
    for (uint32_t i = 0; i < maxFB && at + i < Program.size(); ++i)
      if (Program[at + i] == 0) return;
    Found("the block code table has no end within its " + std::to_string(maxFB) + " entries");
  }

  void CheckTable() {
    const uint32_t size = BigWord(Header.data() + 38);
    const uint32_t dirAt = BigWord(Header.data() + 26);
    const uint32_t dirBytes = BigWord(Header.data() + 28);
    std::vector<uint8_t> table, dir;
    // Without a table or a directory there is nothing to compare, which is not a finding.
    if (size == 0 || dirBytes == 0) return;
    if (!M.ReadAbsolute(vc::TableArea, size, table) || !M.ReadAbsolute(vc::ProgramArea + dirAt, dirBytes, dir)) {
      Found("the table cannot be read");
      return;
    }
    // -1 stays for entries that are absent or failed a check, so the comparison with the map can
    // pass over them.
    std::vector<int> lengths(dirBytes / 2, -1);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      const uint32_t at = BigWord(dir.data() + 2 * i);
      if (at == 0) continue;
      if (at + 4 > size) {
        Found("table entry " + std::to_string(i) + " lies outside the table");
        continue;
      }
      const uint32_t n = BigWord(table.data() + at);
      // An entry is a length word, n bytes and a check word. At offset 100 with n = 6 it needs a
      // table of at least 110 bytes.
      if (at + 2 + n + 2 > size) {
        Found("table entry " + std::to_string(i) + " runs past the table's end");
        continue;
      }
      if (VcTableCheckWord(table.data() + at, n) != BigWord(table.data() + at + 2 + n)) {
        Found("the check word of table entry " + std::to_string(i) + " does not match");
        continue;
      }
      lengths[i] = static_cast<int>(n);
    }
    // Each pair gives the map word holding an entry number and the map word holding the length
    // that entry must have.
    const std::pair<std::size_t, std::size_t> named[] = {{3, 7}, {9, 13}, {329, 331}};
    for (const auto& [entryWord, lengthWord] : named) {
      const uint16_t entry = M.MapWord(entryWord);
      if (entry >= lengths.size() || BigWord(dir.data() + 2u * entry) == 0) continue;
      const int want = M.MapWord(lengthWord);
      // A negative length means the entry was already reported above, so it does not get a second
      // finding.
      if (lengths[entry] >= 0 && lengths[entry] != want)
        Found("table entry " + std::to_string(entry) + " holds " + std::to_string(lengths[entry]) +
              " bytes, the map gives " + std::to_string(want));
    }
  }

  TVcMemory& M;
  std::vector<uint8_t> Header;
  std::vector<uint8_t> Program;
  std::vector<std::string> Findings;
};

}  // namespace

std::vector<std::string> CheckProgramForActivation(TVcMemory& memory) { return TCheck(memory).Run(); }
