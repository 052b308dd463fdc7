/*
 * Checks the text that describes a generated program to a debugger: dumps of the data spaces, the
 * operation and pointer tables, located variables for the blocks, and the structure types. The
 * tests allocate blocks in a bench program, or write its spaces directly, then render everything
 * through DebugDeclarationsText and cut out the part of interest. Offsets follow allocation order,
 * so the order of the Block calls decides the expected figures. The structure types come from a
 * separate function without a program and are parsed back into short strings for comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "ModulePassBench.h"
#include "generator/run/DebugDeclarations.h"

namespace {

// Takes the first occurrence of the opening mark and the first closing mark after it. Without a
// closing mark the rest of the text is returned.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t a = text.find(from);
  // A missing opening mark yields a telling string, so the comparison that follows fails and names
  // the mark.
  if (a == std::string::npos) return "<missing " + from + ">";
  const std::size_t b = text.find(to, a + from.size());
  return text.substr(a + from.size(), b == std::string::npos ? std::string::npos : b - a - from.size());
}

struct Declarations : ::testing::Test {
  // The third argument limits the number of blocks; 3000 leaves ample room for these tests.
  TPassBench Bench{false, false, 3000};
  TFBProgram& P() { return Bench.Program(); }
  TUsedIO& Block(int type, const std::string& comment, bool retentive = false) {
    // A refused allocation gives null. Throwing here ends the test at once, since the callers use
    // the returned reference without a check.
    TUsedIO* b = AllocateBlock(type, retentive, nullptr, comment, &P(), nullptr, false);
    if (!b) throw std::runtime_error("no block");
    b->Comment = comment;
    return *b;
  }
  std::string Text() const { return DebugDeclarationsText(*Bench.Run); }
};

TEST_F(Declarations, FrameAndTables) {
  // Set before rendering so that the first entry of the pointer table is a recognisable number.
  P().FBptr[0] = 100;  // the opening label's number
  Block(fbBoBo, "copy");
  P().DataSpaceREM[0] = 7;
  // The used length, not the size of the space, decides how many bytes are written: with 1 the
  // retentive list is the single 7.
  P().ui_PTR_REM = 1;
  const std::string text = Text();
  // Searching backwards from position 0 can match only at the start, so this demands that the text
  // begins with the frame.
  EXPECT_EQ(text.rfind("{$ifdef debug_verze}\nVAR_GLOBAL RETAIN\n"
                       "  DataSpaceREM   : array[0.._LenDataSpaceREM-1] of usint := [  //remanentni prostor pro "
                       "datove struktury FB\n7];\nEND_VAR\n"
                       "(* ******************************************************* *)\nVAR_GLOBAL\n",
                       0),
            0u);
  // Fourteen bytes: the first four come before any block, and the copy block takes the next ten.
  EXPECT_EQ(Between(text, "//neremanentni prostor pro datove struktury FB\n", "END_VAR\n"),
            "0,0,0,0,0,0,0,0,0,0,0,0,0,4];\n");
  // 34 is the opening label already in the bench, 4 is the copy block, and the 0 closes the list.
  // The pointer table below has the same three positions.
  EXPECT_EQ(Between(text, "//tabulka operacnich kodu FB\n", "\n"), "34,4,0];");
  // The copy block starts at offset 4 of a space that begins at 17112, hence 17116.
  EXPECT_EQ(Between(text, "//tabulka pointeru datovych struktur FB\n", "\n"),
            "100," + std::to_string(MakePointer(paR, 17116, 255, &P().AreaMap)) + ",0];");
  EXPECT_NE(text.find("{CONST_IN_TABLE}\nVAR_GLOBAL CONSTANT\n"
                      "  OXRinfo   : array[1.._LenOXRinfo] of usint := [    //tabulka operacnich kodu FB\n"
                      "];\nEND_VAR\n(* ****"),
            std::string::npos);
  EXPECT_NE(text.find("\nend_type\nvar_global\n  // blok_xxx AT DataSpaceNoREM[] : Txxxxx\nend_var\n{$end_if}\n"),
            std::string::npos);  // a copy block gets no located variable
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST_F(Declarations, OneHundredTwentyBytesMakeThreeLines) {
  // The values run from 100 to 219, so none wraps in a byte and each position can be told from the
  // others.
  for (int k = 0; k < 120; ++k) P().DataSpaceNoREM[static_cast<std::size_t>(k)] = static_cast<uint8_t>(k + 100);
  // The bytes were written without allocating a block, so the used length has to be raised by hand
  // or they would not be listed.
  P().ui_PTR_NoREM = 120;
  std::istringstream list(Between(Text(), "//neremanentni prostor pro datove struktury FB\n", "];"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(list, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u);
  std::string first, second, third;
  for (int k = 0; k < 50; ++k) first += std::to_string(k + 100) + ",";
  for (int k = 50; k < 100; ++k) second += std::to_string((k + 100) % 256) + ",";
  // Lines break after 50 values: 50, 50 and 20. The first two keep their trailing comma because
  // the list goes on; the last value has none.
  for (int k = 100; k < 120; ++k) third += std::to_string((k + 100) % 256) + (k < 119 ? "," : "");
  EXPECT_EQ(lines[0], first);
  EXPECT_EQ(lines[1], second);
  EXPECT_EQ(lines[2], third);
}

TEST(DeclarationsTable, ATableWithoutAnEndCodeWritesMaxFBCodes) {
  // With room for four, the opening label and three blocks fill the table, leaving no place for a
  // closing 0. The fourth request must be refused.
  TPassBench bench(false, false, 4);
  for (int i = 0; i < 3; ++i) ASSERT_NE(AllocateBlock(fbSA, false, nullptr, "", &bench.Program(), nullptr, false), nullptr);
  ASSERT_EQ(AllocateBlock(fbSA, false, nullptr, "", &bench.Program(), nullptr, false), nullptr);
  // Exactly four codes and no 0: the writer has to stop at the table's limit as well as at an end
  // code, or it would read past the table.
  EXPECT_EQ(Between(DebugDeclarationsText(*bench.Run), "//tabulka operacnich kodu FB\n", "\n"), "34,2,2,2];");
}

// The number in a variable's name counts blocks of the same type, so the second bit test is IFBO_2
// although other blocks lie between.
TEST_F(Declarations, LocatedVariablesNumberedPerType) {
  Block(fbIFBO, "bit test");
  Block(fbIF32, "value test");
  // This block gets no line of its own but still takes 10 bytes, which moves the blocks after it.
  Block(fbBoBo, "copy");
  // The retentive block lives in the other space, so it does not move the offsets of the
  // non-retentive ones. Its own offset is read from the block.
  const TUsedIO& week = Block(fbTP4, "heating", true);
  Block(fbIFBO, "second bit test");
  // The line break must come out as a space; otherwise the rest of the comment would land on a new
  // line as code.
  Block(fbAG, "alarm\ngroup");
  const std::string text = Text();
  const std::string located = Between(text, "\nvar_global\n", "  // blok_xxx");
  // The offsets add up from 4: 11 bytes for the first bit test give 15, then 14 for the value test
  // and 10 for the copy give 39, and 11 more give 50.
  EXPECT_EQ(located, "  blok_IFBO_1 AT DataSpaceNoREM[4]: TBLOK_IFBO;// bit test\n"
                     "  blok_IF32_1 AT DataSpaceNoREM[15]: TBLOK_IF32;// value test\n"
                     "  blok_TP4_1 AT DataSpaceREM[" + std::to_string(week.DataOffset) + "] : TBLOK_TP4; // heating\n"
                     "  blok_IFBO_2 AT DataSpaceNoREM[39]: TBLOK_IFBO;// second bit test\n"
                     "  blok_AG_1   AT DataSpaceNoREM[50]: TBLOK_AG;// alarm group\n");
}

// The structures and their members as the debugger expects them: name, then "member type" pairs.
TEST(DeclarationTypes, StructuresMembersAndTypes) {
  // One string for each structure, in the order of declaration, since the vectors are compared
  // element by element.
  const char* const expected[] = {
      "TBLOK_LAr: In bool, Res bool, Cde uint",
      "TBLOK_BOBO: pin udint, pout udint",
      "TBLOK_BO32: pin udint, pval udint, pout udint",
      "TBLOK_SA: InON bool, InOFF bool, InTRIG bool, InPULS bool, Cfg time, Out bool",
      "TBLOK_IM_CFG_: Act bool, Inv bool",
      "TBLOK_IM: In bool, Cfg tblok_im_cfg_, OutA bool, OutD bool",
      "TBLOK_DMR_CFG_: MinOut real, MaxOut real, tmRON time, tmROFF time, tmBRG time, tmAOFF time, tmTOFF time, "
      "UOut real",
      "TBLOK_DMR: In bool, InON bool, InOFF bool, InRON bool, InROFF bool, InUP bool, InDOWN bool, InSTOP bool, "
      "InSTEP bool, InRSTEP bool, InAOFF bool, InTOFF bool, Cfg tblok_dmr_cfg_, Out real, Sig bool, Sup bool",
      "TBLOK_THM_CFG_: TempH real, TempL real, Hyst real, offset real",
      "TBLOK_THM_DGS_: HiA bool, HiD bool, LoA bool, LoD bool",
      "TBLOK_THM: In real, Cfg tblok_thm_cfg_, teplota real, DGS tblok_thm_dgs_",
      "TBLOK_TAM_CFG_: Act bool, Dat array[1..31]ofbool",
      "TBLOK_TAM: Tac time, Tol time, Cfg tblok_tam_cfg_, Out bool",
      "TBLOK_TAW_CFG_: Act bool, Dat array[1..7]ofbool",
      "TBLOK_TAW: Tac time, Tol time, Cfg tblok_taw_cfg_, Out bool",
      "TBLOK_TAY_CFG_: Act bool, Dat array[1..12]ofbool",
      "TBLOK_TAY: Tac time, Tol time, Cfg tblok_tay_cfg_, Out bool",
      "TBlok_TP_mark: hour usint, minute usint, mode usint",
      "TBlok_TP2_day: mark0 tblok_tp_mark, mark1 tblok_tp_mark, mark2 tblok_tp_mark, mark3 tblok_tp_mark, "
      "mark4 tblok_tp_mark, mark5 tblok_tp_mark, mark6 tblok_tp_mark, mark7 tblok_tp_mark, mark8 tblok_tp_mark, "
      "mark9 tblok_tp_mark, mark10 tblok_tp_mark, mark11 tblok_tp_mark, mark12 tblok_tp_mark, "
      "mark13 tblok_tp_mark, mark14 tblok_tp_mark, mark15 tblok_tp_mark",
      "TBLOK_TP2_STAT: rez0 bool, rez1 bool, rez2 bool, rez3 bool, rez4 bool, Vnuc bool, rez6 bool, rez7 bool",
      "TBLOK_TP2_cfg: Act bool, Tprog array[1..7]oftblok_tp2_day",
      "TBLOK_TP2: VON bool, VOFF bool, Res bool, cfg tblok_tp2_cfg, OutA bool, OutD bool, stat tblok_tp2_stat",
      "TBlok_TP4_day: mark0 tblok_tp_mark, mark1 tblok_tp_mark, mark2 tblok_tp_mark, mark3 tblok_tp_mark, "
      "mark4 tblok_tp_mark, mark5 tblok_tp_mark, mark6 tblok_tp_mark, mark7 tblok_tp_mark",
      "TBLOK_TP4_STAT: Minimum bool, Utlum bool, Normal bool, Komfort bool, rez4 bool, Vnuc bool, PrezT bool, "
      "KomfT bool",
      "TBLOK_TP4_CFG: Act bool, TempHMin uint, TempHUtlum uint, TempHNormal uint, TempHKomfort uint, TempCMin uint, "
      "TempCUtlum uint, TempCNormal uint, TempCKomfort uint, Tprog array[1..7]oftblok_tp4_day",
      "TBLOK_TP4: Pre bool, Kom bool, VM bool, VU bool, VN bool, VK bool, Res bool, NOVU bool, cfg tblok_tp4_cfg, "
      "TpH real, TpC real, stat tblok_tp4_stat",
      "TBLOK_THS: ACT bool, RQ real, In real, Hyst real, Kor real, OutA bool, OutD bool",
      "TBLOK_IFBO: Trig udint, In1 udint, In2 bool, Fce usint, Out bool",
      "TBLOK_IF32: Trig udint, In1 udint, In2 real, Fce usint, Out bool",
      "TBLOK_AG: skupinaLock udint, canAlarm bool, canReload bool, canLock bool, canUnLock bool, delkaPoplachu time, "
      "odchodoveZpozdeni time, delkaAlarmToAlarm time, ALARMA bool, LOCKED bool, evntPoplach bool, evntObnova bool, "
      "evntLock bool, evntUnLock bool",
  };
  std::vector<std::string> found;
  std::istringstream in{std::string(DebugDeclarationTypes())};
  std::string line, current;
  std::getline(in, line);
  EXPECT_EQ(line.substr(0, 5), "(* **");
  std::getline(in, line);
  EXPECT_EQ(line, "type");
  while (std::getline(in, line)) {
    // Remarks are cut off first, so a colon or keyword inside one cannot be taken for a
    // declaration.
    line = line.substr(0, line.find("//"));
    const std::size_t colon = line.find(':');
    auto trim = [](std::string s) {
      // A line of blanks becomes empty here. The second erase copes with that too, because the
      // not-found value plus one wraps to 0.
      s.erase(0, s.find_first_not_of(' '));
      s.erase(s.find_last_not_of(" ;") + 1);
      return s;
    };
    // This test must come before the general colon test, as a structure's heading contains a colon
    // as well and would be read as a member.
    if (line.find(": struct") != std::string::npos) {
      current = trim(line.substr(0, colon)) + ":";
    } else if (trim(line) == "end_struct") {
      found.push_back(current);
    } else if (colon != std::string::npos) {
      std::string type = trim(line.substr(colon + 1));
      // Spaces go and letters become small, so "array[1..7] of X" is compared as "array[1..7]ofx".
      // Layout and case of a type do not matter, while member names keep their case.
      type.erase(std::remove(type.begin(), type.end(), ' '), type.end());
      std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
      // A colon at the end means that no member has been added yet: the first follows after a
      // space, later ones after a comma.
      current += (current.back() == ':' ? " " : ", ") + trim(line.substr(0, colon)) + " " + type;
    } else if (trim(line) == "end_type") {
      break;
    }
  }
  EXPECT_EQ(found, std::vector<std::string>(std::begin(expected), std::end(expected)));
}

}  // namespace
