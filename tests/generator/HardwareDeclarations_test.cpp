/*
 * Compares the structure declarations generated for a list of bus units with hand-written text.
 * TUnits builds the units and their groups, while Struct and Lines compose the expected
 * declarations. Whole strings are compared, so the order of members, blanks and line ends count as
 * well as names and sizes. The last test goes one step further and writes the text to a file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "generator/run/HardwareDeclarations.h"
#include "model/Hardware.h"

namespace {

struct TUnits {
  THardwareList List;

  // The module number is taken from the list's size before the unit is added, so units are
  // numbered from 1. The reference stays good when more units follow, since the list holds
  // pointers.
  THardware_Module& Add(int32_t type, int master = 0, int line = 0, bool named = false) {
    List.push_back(std::make_unique<THardware_Module>(0, 1, static_cast<uint16_t>(List.size() + 1)));
    THardware_Module& m = *List.back();
    m.TypeCode = type;
    m.MasterIndex = static_cast<uint8_t>(master);
    m.Line = static_cast<uint8_t>(line);
    m.DeclareByGroupType = named;
    m.Caption = "Unit";
    return m;
  }
  // Replaces whatever group was in the slot and marks the new one used; tests that need an unused
  // group clear the flag afterwards.
  static TZarizeni& Group(THardware_Module& m, int slot, int kind, int count) {
    m.Groups[static_cast<std::size_t>(slot)] = std::make_unique<TZarizeni>(kind, count);
    m.Groups[static_cast<std::size_t>(slot)]->Used = true;
    return *m.Groups[static_cast<std::size_t>(slot)];
  }
  std::string Text(bool named = false) const { return HardwareDeclarationsText(List, named); }
};

// The size is given by the caller and not worked out from the members, so each test states it
// independently.
std::string Struct(const std::string& name, const std::string& dir, int size, const std::string& members) {
  return "  T" + name + dir + " : STRUCT\t//Unit\n    // struct size " + std::to_string(size) + " " + members +
         "\n  END_STRUCT;\n\n";
}

// Both ends are included. The format must hold exactly one integer conversion, and a line longer
// than 95 characters would be cut.
std::string Lines(const std::string& format, int from, int to) {
  std::string text;
  for (int n = from; n <= to; ++n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format.c_str(), n);
    text += buf;
  }
  return text;
}

// Two inputs take one byte, so the plain style fills bits 2 to 7 with hidden members. The named
// style leaves the filler out but still reports size 1. Here the style is chosen by the unit's own
// flag, as Text is called with false.
TEST(HardwareDeclarations, DigitalInputsInBothStyles) {
  struct TCase {
    const char* Name;
    bool AlwaysUsed;
    bool Named;
    std::string Members;
  };
  const std::vector<TCase> cases = {
      {"plain", false, false,
       "\n    DI0 : BOOL;\n    DI1 : BOOL;" + Lines("\n    DI_dummy%i {HIDDEN} : BOOL;", 2, 7)},
      {"always used", true, false,
       "\n    SW0 : BOOL;\n    SW1 : BOOL;" + Lines("\n    SW_dummy%i {HIDDEN} : BOOL;", 2, 7)},
      {"always used, named", true, true, "\n    BI0 : BOOL;\n    BI1 : BOOL;"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TUnits units;
    THardware_Module& m = units.Add(3100, 0, 0, c.Named);
    TUnits::Group(m, 0, ikDI, 2).AlwaysUsed = c.AlwaysUsed;
    EXPECT_EQ(units.Text(), Struct("MI_RWB1_ID1", "_IN", 1, c.Members));
  }
}

// Eight inputs and the tamper byte make 2 bytes; two REAL thermometers make 8. An absent output
// keeps its bit under a hidden name but uses up no number, so the third point is DO1.
TEST(HardwareDeclarations, TamperByteThermometersAndOutputs) {
  TUnits units;
  THardware_Module& tamper = units.Add(3110);
  TUnits::Group(tamper, 0, ikDI, 8);
  THardware_Module& thermo = units.Add(3100);
  TUnits::Group(thermo, 0, ikTHERM, 1);
  TUnits::Group(thermo, 1, ikTHERM, 1);
  THardware_Module& outputs = units.Add(3100);
  TUnits::Group(outputs, 1, ikDO, 3).Points[1].Absent = true;
  EXPECT_EQ(units.Text(),
            Struct("MI_RWB1_ID1", "_IN", 2, Lines("\n    DI%i : BOOL;", 0, 7) + "\n    TAMPER : USINT;") +
                Struct("MI_RWB1_ID2", "_IN", 8, "\n    THERMO : REAL;\n    THERMO2 : REAL;") +
                Struct("MI_RWB1_ID3", "_OUT", 1,
                       "\n    DO0 : BOOL;\n    UnSupported0 {HIDDEN} : BOOL;\n    DO1 : BOOL;"));
}

// Units are counted separately on each branch: the second unit on the first branch is ID2 even
// though the first one gets no declaration, and the unit under master 1 starts again at ID1.
TEST(HardwareDeclarations, NamesPerBranchAndUnitsWithoutUsedGroups) {
  TUnits units;
  TUnits::Group(units.Add(3100, 0, 1), 0, ikKEY, 1).Used = false;  // no type, still counts
  TUnits::Group(units.Add(3100, 0, 1), 0, ikKEY, 1);
  TUnits::Group(units.Add(3100, 1, 2), 0, ikLIN, 1);
  TUnits::Group(units.Add(3100, 3, 0), 0, ikKEY, 1);  // no such master
  TUnits::Group(units.Add(999, 0, 0), 0, ikKEY, 1);   // not a bus unit
  EXPECT_EQ(units.Text(), Struct("MI_RWB2_ID2", "_IN", 1, "\n    KEY : USINT;") +
                              Struct("RF0_ID1", "_IN", 1, "\n    LIN  : USINT;"));
}

// A group with an image type becomes a single member of that type in place of one per point. One
// unit with both directions gives two structures, the input one first.
TEST(HardwareDeclarations, GroupDeclaredAsOneMemberInTheNamedStyle) {
  TUnits units;
  THardware_Module& m = units.Add(3101, 0, 0, true);
  TZarizeni& in = TUnits::Group(m, 0, ikDI, 2);
  in.ImageTyped = true;
  in.ImageName = "IN";
  in.ImageType = "TRWB_IN2";
  in.InputSize = 1;
  TZarizeni& out = TUnits::Group(m, 2, ikAO, 2);
  out.ImageTyped = true;
  out.ImageName = "OUT";
  out.ImageType = "TRWB_AOUT2";
  out.OutputSize = 2;
  // A group whose use follows an unused one is left out.
  TUnits::Group(m, 3, ikTHERM, 1).LinkedGroup = 4;
  // Group 3 is marked used itself, but its link to this unused group drops it, so neither THERMO
  // nor KEY may appear.
  TUnits::Group(m, 4, ikKEY, 1).Used = false;
  EXPECT_EQ(units.Text(), Struct("MI_RWB1_ID1", "_IN", 1, "\n    IN : TRWB_IN2;") +
                              Struct("MI_RWB1_ID1", "_OUT", 8, "\n    OUT : TRWB_AOUT2;"));
}

TEST(HardwareDeclarations, FileIsWrittenIntoTheGivenFolder) {
  TUnits units;
  TUnits::Group(units.Add(3100), 0, ikKEY, 1);
  // The process number keeps test runs going on at the same time out of each other's folder.
  const std::string folder = std::filesystem::temp_directory_path().string() + "/oxr_decl_" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  const auto before = std::filesystem::current_path();
  ASSERT_TRUE(WriteHardwareDeclarations(&units.List, false, folder));
  EXPECT_EQ(std::filesystem::current_path(), before);
  std::ifstream file(folder + "/konfig_debug.st", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  // The file has CR LF line ends where the text in memory has plain LF; opening it in binary mode
  // keeps them visible.
  EXPECT_EQ(text.str(), "  TMI_RWB1_ID1_IN : STRUCT\t//Unit\r\n    // struct size 1 \r\n    KEY : USINT;\r\n  END_STRUCT;\r\n\r\n");
  EXPECT_FALSE(WriteHardwareDeclarations(nullptr, false, folder));
  std::filesystem::remove_all(folder);
}

}  // namespace
