// The virtual controller's checks on the activate command: what it takes, and each finding that
// keeps a program from being activated.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tools/virtual-controller/VcActivationCheck.h"
#include "tools/virtual-controller/VcDefaultState.h"
#include "tools/virtual-controller/VcProgram.h"
#include "tools/virtual-controller/VirtualController.h"

namespace {

// Every finding ends in "; ", so an empty string means no findings, and a failed comparison with
// "" prints the findings themselves.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "; ";
  return out;
}

// The activate command as the controller receives it; the status word after it.
uint16_t Activate(TVirtualController& controller) {
  TVcRequest request;
  request.Function = 0x63;
  request.Service = 9;
  request.Data = {0x01, 0x41};
  // The handler is called directly with the memory, so no datagram, link frame or reply takes part
  // in the result.
  TVcHandler handler = controller.Handler(9);
  uint16_t status = 0;
  controller.WithMemory([&](TVcMemory& m) {
    // Bit 15 is set beforehand so that the returned word shows what became of it: a taken program
    // clears it, a refused one leaves it set.
    m.Status |= 0x8000;
    handler(m, request);
    status = m.Status;
  });
  return status;
}


}  // namespace

TEST(VcActivation, TheDefaultProgramAndAPatternProgramAreTaken) {
  TVcMemory m;
  BuildDefaultState(m, true);
  EXPECT_EQ(Joined(CheckProgramForActivation(m)), "");
  // A second program over the same memory: header words 1500 and 4 make 1500 + 16 * 4 = 1564
  // bytes, with a table of 1026.
  PutVcProgram(m, TVcProgram{'K', 1500, 4, 1026, 0});
  EXPECT_EQ(Joined(CheckProgramForActivation(m)), "");
}

TEST(VcActivation, EachFindingKeepsTheProgramFromActivation) {
  struct TCase {
    const char* Name;
    std::function<void(TVcMemory&)> Damage;
    const char* Finding;
  };
  // The code area's offset counts from the start of the program, so the absolute address is the
  // sum of the two.
  const uint32_t code = vc::ProgramArea + vc::CodeAreaOffset;
  const TCase cases[] = {
      {"header length", [](TVcMemory& m) { m.PutBig16(vc::ProgramArea, 40); }, "header length word is 40"},
      {"header CRC", [](TVcMemory& m) { m.PutBig16(vc::ProgramArea + 36, 60); }, "header CRC does not check"},
      {"code CRC", [code](TVcMemory& m) { m.PutBig16(code + 12, 0x1234); }, "code CRC does not check"},
      {"label entry", [](TVcMemory& m) { m.PutBig32(vc::ProgramArea + vc::LabelTableOffset + 4 * 7, vc::CodeAreaOffset); },
       "label 7 does not point at its label instruction"},
      {"label outside", [](TVcMemory& m) { m.PutBig32(vc::ProgramArea + vc::LabelTableOffset + 4 * 9, 0x50); },
       "label 9 points outside the code area"},
      {"no end of FBcode",
       [](TVcMemory& m) {
         // 3000 equal bytes overwrite the table and what follows it, so that a search for its end
         // finds none.
         std::vector<uint8_t> full(3000, 2);
         m.WriteAbsolute(vc::ProgramArea + vc::ImageTablesOffset, full.data(), full.size());
       },
       "block code table has no end"},
      {"check word",
       [](TVcMemory& m) { m.PutBig16(vc::TableArea + vc::TableEntryOffset(1) + 2 + 231, 0x4444); },
       "check word of table entry 1"},
      {"data space length",
       [](TVcMemory& m) { PutTableEntry(m, vc::TableArea + vc::TableEntryOffset(4), std::vector<uint8_t>(200, 0)); },
       "table entry 4 holds 200 bytes, the map gives 30000"},
      {"identification entry",
       [](TVcMemory& m) { PutTableEntry(m, vc::TableArea + vc::TableEntryOffset(0), std::vector<uint8_t>(100, 0)); },
       "table entry 0 holds 100 bytes, the map gives 114"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new controller for each case, so the damage of one cannot add findings to the next.
    TVirtualController controller;
    controller.WithMemory(c.Damage);
    // Bit 15 still set and bit 0, the error bit, set as well: the command was refused.
    EXPECT_EQ(Activate(controller) & 0x8001, 0x8001);
    // The expected text need only be among the findings, as one damage may upset more than one
    // check.
    EXPECT_NE(Joined(controller.ActivationReport()).find(c.Finding), std::string::npos)
        << Joined(controller.ActivationReport());
    EXPECT_EQ(controller.Activations(), 0);
  }
  TVcMemory m;
  BuildDefaultState(m, true);
  EXPECT_EQ(m.MapWord(3), vc::RetentiveEntry);
}

TEST(VcActivation, TheCommandWordActivatesAProgramThatChecks) {
  TVirtualController controller;
  // Bits 15, 8 and 0 must all be clear: Activate set bit 15 itself, so the activation has to have
  // cleared it.
  EXPECT_EQ(Activate(controller) & 0x8101, 0);
  EXPECT_TRUE(controller.ActivationReport().empty());
  EXPECT_EQ(controller.Activations(), 1);
}

TEST(VcActivation, AProgramTakenAfterARefusalClearsTheErrorBit) {
  TVirtualController controller;
  controller.WithMemory([](TVcMemory& m) { m.PutBig16(vc::ProgramArea, 40); });
  EXPECT_EQ(Activate(controller) & 0x8001, 0x8001);
  // 42 is the length the default program carries, so the second command meets the original program
  // again, with only the error bit left over from the refusal.
  controller.WithMemory([](TVcMemory& m) { m.PutBig16(vc::ProgramArea, 42); });
  EXPECT_EQ(Activate(controller) & 0x8101, 0);
  EXPECT_EQ(controller.Activations(), 1);
}

TEST(VcActivation, TheMapPublishesAFreePairForTheSystemEvents) {
  TVcMemory m;
  BuildDefaultState(m, true);
  const uint16_t w = m.MapWord(379);
  // Not R 0-1 (the map's address), not the map itself, not inside either data space.
  auto outside = [w](uint32_t from, uint32_t count) { return w + 1u < from || w >= from + count; };
  EXPECT_GT(w, 1);
  EXPECT_TRUE(outside(vc::MapRAddress, vc::MapSize));
  // Map words 5 and 7 give the start and length of one data space, words 11 and 13 those of the
  // other.
  EXPECT_TRUE(outside(m.MapWord(5), m.MapWord(7)));
  EXPECT_TRUE(outside(m.MapWord(11), m.MapWord(13)));
  // The second word of the pair must still lie inside R.
  EXPECT_LT(w + 1u, m.R.size());
}
