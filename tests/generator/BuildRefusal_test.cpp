/*
 * Checks how the block builders fail. Each test sets up a small program with TBuilderBench, spoils
 * one thing (the size of the block table, the free data space, an argument, an input record) and
 * calls a builder. Two outcomes are kept apart: a missing argument gives no block and lets the run
 * go on, while a lack of room or a damaged input also leaves a reason in Refusal and ends the run.
 * Return types differ between builders, so the tables wrap the calls in lambdas that answer
 * whether something was made.
 */
#include <gtest/gtest.h>

#include <functional>

#include "BuilderBench.h"

namespace {

// One set of arguments shared by the calls in the tables. The groups are owned here and the
// builders get raw pointers, so a TInputs has to outlive the call. Some cases change it, which is
// why the tests make a fresh one for each case.
struct TInputs {
  std::unique_ptr<TZarizeni> DO = TBuilderBench::Group(ikDO, 8, paY, 100);
  std::unique_ptr<TZarizeni> AO = TBuilderBench::Group(ikAO, 8, paY, 200);
  std::unique_ptr<TZarizeni> DI = TBuilderBench::Group(ikDI, 8, paX, 10);
  std::unique_ptr<TZarizeni> TH = TBuilderBench::Group(ikTHERM, 8, paX, 40);
  // Module address 0x0102, group 1, point 2. A case that damages a record must hit Points[2], the
  // one this address names.
  TIOAddress Ref = TIOAddress::Make(0x0102, 1, 2);
  TCasovyProgram Week{tpTeplota, false};
  THardwareList Modules;
  TEventAction Action;
  TInputs() {
    Modules.push_back(std::make_unique<THardware_Module>(0, 1, 0x0102));
    // MakeConditionBlock gets the module list and no group pointer, so group 1 of this module has
    // to be the input group that Ref names.
    Modules.back()->Groups[1] = TBuilderBench::Group(ikDI, 8, paX, 10);
    Action.UseCondition = true;
    // The address packed in one number: module in the low 16 bits, group above it, point in the
    // top byte, here 0x02010102.
    Action.ConditionIO = Ref.FileValue();
  }
};

// A builder call that yields a block, or none, with its inputs.
using TCall = std::function<bool(TFBProgram*, TInputs&)>;

// Blocks also sets how many table sizes are tried: a builder of a pair runs with room for 0 and
// for 1, a builder of a single block with room for 0.
struct TBuilderCase {
  const char* Builder;
  TCall Call;
  int Blocks;  // blocks a successful call makes
};

// Built on the first call and then shared. Builders that return a pointer are compared with null;
// MakeConditionBlock returns an optional number, so it is asked has_value() instead.
const std::vector<TBuilderCase>& Builders() {
  static const std::vector<TBuilderCase> cases = {
      {"IM", [](auto p, auto& in) { return MakeIMBlock(p, in.DI.get(), &in.Ref, "", "", -1) != nullptr; }, 2},
      {"THM", [](auto p, auto& in) { return MakeTHMBlock(p, in.TH.get(), nullptr, &in.Ref, "", "") != nullptr; }, 2},
      {"SA", [](auto p, auto& in) { return MakeSABlock(p, in.DO.get(), &in.Ref, "", false) != nullptr; }, 2},
      {"DMR", [](auto p, auto& in) { return MakeDMRBlock(p, in.AO.get(), &in.Ref, "") != nullptr; }, 2},
      {"DMR2", [](auto p, auto& in) { return MakeDMR2Block(p, in.AO.get(), &in.Ref, "") != nullptr; }, 2},
      {"B_GRP", [](auto p, auto&) { return MakeGroupBlock(fbB_GRP, p, "GRP_SA0") != nullptr; }, 1},
      {"A_GRP", [](auto p, auto&) { return MakeGroupBlock(fbA_GRP, p, "GRP_DMR0") != nullptr; }, 1},
      {"TP4", [](auto p, auto& in) { return MakeTP4Block(p, &in.Week, "{TP}", "") != nullptr; }, 1},
      {"THS", [](auto p, auto& in) { return MakeTHSBlock(p, &in.Ref, "", "") != nullptr; }, 1},
      {"CO", [](auto p, auto& in) { return MakeConditionBlock(p, &in.Action, &in.Modules, 8, "").has_value(); }, 1},
  };
  return cases;
}

TEST(BuildRefusal, RefusedBlockEndsTheRun) {
  for (const auto& c : Builders()) {
    // Room for none of the blocks, and room for the first block of a pair only.
    for (int room = 0; room < c.Blocks; ++room) {
      SCOPED_TRACE(std::string(c.Builder) + " with room for " + std::to_string(room));
      // room becomes MaxFB, the size of the block table. A new bench for each size keeps an
      // earlier Refusal from passing for this one.
      TBuilderBench bench(true, false, room);
      TInputs in;
      EXPECT_FALSE(c.Call(&bench.Program, in));
      // An empty result is not enough, since a missing argument gives that too; the run must also
      // count as refused.
      EXPECT_TRUE(RunRefused(bench.Program));
      EXPECT_NE(bench.Program.Refusal.find("the block table is full"), std::string::npos) << bench.Program.Refusal;
      EXPECT_EQ(bench.Program.FBList.size(), static_cast<std::size_t>(room));  // the first of a pair stays
    }
  }
}

// SA takes its data from the non-retentive space and TP4 from the retentive one. Both spaces are
// nearly full in each case, so the message shows which one the builder asked.
TEST(BuildRefusal, FullDataSpaceIsNamed) {
  struct TCase {
    const char* Builder;
    bool Retentive;
  };
  const TCase cases[] = {{"SA", false}, {"TP4", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Builder);
    TBuilderBench bench;
    // Five bytes are left, fewer than the 11 of an SA block or the 187 of a TP4 block, while the
    // block table still has room.
    bench.Program.ui_PTR_NoREM = static_cast<uint16_t>(bench.Program.LenDataSpaceNoREM - 5);
    bench.Program.ui_PTR_REM = static_cast<uint16_t>(bench.Program.LenDataSpaceREM - 5);
    TInputs in;
    const bool made = c.Retentive ? MakeTP4Block(&bench.Program, &in.Week, "{TP}", "") != nullptr
                                  : MakeSABlock(&bench.Program, in.DO.get(), &in.Ref, "x", false) != nullptr;
    EXPECT_FALSE(made);
    EXPECT_NE(bench.Program.Refusal.find(c.Retentive ? "the retentive data space is full"
                                                     : "the non-retentive data space is full"),
              std::string::npos)
        << bench.Program.Refusal;
  }
  // Here the retentive space stays free and the whole text is compared, which fixes the block
  // type, the quoted caption and the reason.
  TBuilderBench bench;
  bench.Program.ui_PTR_NoREM = static_cast<uint16_t>(bench.Program.LenDataSpaceNoREM - 5);
  TInputs in;
  EXPECT_EQ(MakeSABlock(&bench.Program, in.DO.get(), &in.Ref, "x", false), nullptr);
  EXPECT_EQ(bench.Program.Refusal, "No room for the SA block \"x\": the non-retentive data space is full");
}

// A null argument, or a type that is no group block, means there is nothing to build. That is an
// ordinary outcome and must not end the run.
TEST(BuildRefusal, MissingArgumentOnlyReturnsNone) {
  struct TCase {
    const char* What;
    std::function<bool(TFBProgram*, TInputs&)> Call;
  };
  const TCase cases[] = {
      {"IM without group", [](auto p, auto& in) { return MakeIMBlock(p, nullptr, &in.Ref, "", "", -1) != nullptr; }},
      {"IM without reference", [](auto p, auto& in) { return MakeIMBlock(p, in.DI.get(), nullptr, "", "", -1) != nullptr; }},
      {"THM without group", [](auto p, auto&) { return MakeTHMBlock(p, nullptr, nullptr, nullptr, "t", "") != nullptr; }},
      {"SA without group", [](auto p, auto& in) { return MakeSABlock(p, nullptr, &in.Ref, "", false) != nullptr; }},
      {"SA without reference", [](auto p, auto& in) { return MakeSABlock(p, in.DO.get(), nullptr, "", false) != nullptr; }},
      {"DMR without reference", [](auto p, auto& in) { return MakeDMRBlock(p, in.AO.get(), nullptr, "") != nullptr; }},
      {"DMR2 without group", [](auto p, auto& in) { return MakeDMR2Block(p, nullptr, &in.Ref, "") != nullptr; }},
      {"group of another type", [](auto p, auto&) { return MakeGroupBlock(fbDMR, p, "GRP_DMR0") != nullptr; }},
      {"TP4 without program", [](auto p, auto&) { return MakeTP4Block(p, nullptr, "{TP}", "") != nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TBuilderBench bench;
    TInputs in;
    EXPECT_FALSE(c.Call(&bench.Program, in));
    // This separates the case from a refusal: no reason is recorded, and no first block of a pair
    // is left behind.
    EXPECT_FALSE(RunRefused(bench.Program));
    EXPECT_TRUE(bench.Program.FBList.empty());
  }
  TInputs in;
  EXPECT_EQ(MakeSABlock(nullptr, in.DO.get(), &in.Ref, "", false), nullptr);
  EXPECT_EQ(MakeTHSBlock(nullptr, &in.Ref, "", ""), nullptr);
  // Without a program the condition builder hands back the 8 it was given; an empty optional would
  // read as a failure.
  EXPECT_EQ(MakeConditionBlock(nullptr, &in.Action, &in.Modules, 8, ""), std::optional<uint32_t>(8));
}

// The damage must be found before the first allocation. Otherwise the first block of a pair would
// stay in FBList, as it does when the table fills up.
TEST(BuildRefusal, DamagedInputsAreRefusedBeforeAnyBlock) {
  struct TCase {
    const char* What;
    std::function<bool(TFBProgram*, TInputs&)> Call;
    const char* Message;
  };
  const TCase cases[] = {
      {"switch on point 64",
       [](auto p, auto& in) {
         const TIOAddress ref = TIOAddress::Make(0x0102, 1, 64);
         return MakeSABlock(p, in.DO.get(), &ref, "", false) != nullptr;
       },
       "point 64"},
      {"input on point 200",
       [](auto p, auto& in) {
         const TIOAddress ref = TIOAddress::Make(0x0102, 1, 200);
         return MakeIMBlock(p, in.DI.get(), &ref, "", "", -1) != nullptr;
       },
       "point 200"},
      {"input bit 128", [](auto p, auto& in) { return MakeIMBlock(p, in.DI.get(), &in.Ref, "i", "", 128) != nullptr; },
       "bit 128"},
      {"dimmer without analog-output settings",
       [](auto p, auto& in) {
         // Point 2 is the one Ref names. The address stays valid, so the emptied record is what
         // the builder has to notice.
         in.AO->Points[2].Data.Reset();
         return MakeDMRBlock(p, in.AO.get(), &in.Ref, "") != nullptr;
       },
       "no analog-output settings"},
      {"dimmer on a binary output's record",
       [](auto p, auto& in) { return MakeDMRBlock(p, in.DO.get(), &in.Ref, "") != nullptr; },
       "no analog-output settings"},
      {"condition on point 99",
       [](auto p, auto& in) {
         in.Action.ConditionIO = TIOAddress::Make(0x0102, 1, 99).FileValue();
         return MakeConditionBlock(p, &in.Action, &in.Modules, 8, "").has_value();
       },
       "point 99"},
      {"map too small for the switch",
       [](auto p, auto& in) {
         // One byte under the 11 the block needs, so the limit itself is tested. The change ends
         // with this case's bench.
         p->DataSize[fbSA] = 10;
         return MakeSABlock(p, in.DO.get(), &in.Ref, "", false) != nullptr;
       },
       "SA block 10 data bytes; it needs 11"},
      {"map too small for the week program",
       [](auto p, auto& in) {
         p->DataSize[fbTP4] = 186;
         return MakeTP4Block(p, &in.Week, "{TP}", "") != nullptr;
       },
       "TP4 block 186 data bytes; it needs 187"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TBuilderBench bench;
    TInputs in;
    EXPECT_FALSE(c.Call(&bench.Program, in));
    EXPECT_TRUE(RunRefused(bench.Program));
    EXPECT_NE(bench.Program.Refusal.find(c.Message), std::string::npos) << bench.Program.Refusal;
    EXPECT_TRUE(bench.Program.FBList.empty());
  }
}

// A later failure must not hide the cause of the first. The table has no room at all, so both
// calls fail, yet the text still names the first caption.
TEST(BuildRefusal, TheFirstReasonIsKept) {
  TBuilderBench bench(true, false, 0);
  TInputs in;
  EXPECT_EQ(MakeSABlock(&bench.Program, in.DO.get(), &in.Ref, "first", false), nullptr);
  EXPECT_EQ(MakeTHSBlock(&bench.Program, &in.Ref, "second", ""), nullptr);
  EXPECT_EQ(bench.Program.Refusal, "No room for the SA block \"first\": the block table is full");
  // Setting the program up again clears the refusal, so the same object can serve another run.
  TFBProgramLayout layout;
  EXPECT_TRUE(SetupFBProgram(bench.Program, layout));
  EXPECT_FALSE(RunRefused(bench.Program));
}

// With room for one block, the CNTR block takes the entry and the TIM block is refused with the
// same wording the builders give.
TEST(BuildRefusal, DirectAllocationTakesTheSamePath) {
  TBuilderBench bench(true, false, 1);
  EXPECT_NE(AllocateOrRefuse(fbCNTR, true, nullptr, "", &bench.Program, nullptr, false), nullptr);
  EXPECT_FALSE(RunRefused(bench.Program));
  EXPECT_EQ(AllocateOrRefuse(fbTIM, true, nullptr, "T1", &bench.Program, nullptr, false), nullptr);
  EXPECT_EQ(bench.Program.Refusal, "No room for the TIM block \"T1\": the block table is full");
}

}  // namespace
