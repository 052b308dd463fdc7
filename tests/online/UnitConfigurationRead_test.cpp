// The read of the units the controller found, step by step against the virtual controller.
#include "online/UnitConfigurationRead.h"

#include <gtest/gtest.h>

#include "common/Functions.h"
#include "common/PlcResetKeyword.h"
#include "link/CommAccess.h"
#include "link/Fceqbl2.h"
#include "model/HardwareFile.h"
#include "tests/link/CommThreadFixture.h"
#include "tools/virtual-controller/VcBusLines.h"

namespace {

class UnitConfigurationReadTest : public CommThreadTest {
 protected:
  THardwareList Modules;
  TModuleIDBitmap Bitmap{};
  Recorded<std::vector<uint8_t>> BusFrames;
  Recorded<uint16_t> Commands;

  void SetUp() override {
    CommThreadTest::SetUp();
    // Add only ever raises this number, so it has to start from zero for each test.
    HighestModuleID = 0;
    Controller.WithMemory([](TVcMemory& m) {
      VcSetBusLineRecord(m, 0, 1, {{3110, 5}, {3110, 6}});
      VcSetBusLineRecord(m, 2, 0, {{3150, 5}});
    });
    // Keeps each frame sent to a bus unit and answers it at once, so a restart can be checked
    // frame by frame.
    Controller.SetBusUnitHandler([this](const std::vector<uint8_t>& frame) {
      BusFrames.Add(frame);
      return TVcReply::WithData({0xE5});
    });
    RecordCommands(Controller, Commands);
  }
  // Keeps the module list, the bitmap of used numbers and the highest number in step, as the read
  // is given the first two and new modules need free numbers.
  THardware_Module& Add(int type, int address, int master, int line, uint16_t id, const char* caption) {
    auto m = std::make_unique<THardware_Module>(type, address, id);
    m->MasterIndex = static_cast<uint8_t>(master);
    m->Line = static_cast<uint8_t>(line);
    m->Caption = caption;
    SetBitInBytes(Bitmap, id, true);
    HighestModuleID = std::max<uint16_t>(HighestModuleID, id);
    Modules.push_back(std::move(m));
    return *Modules.back();
  }
  TReadStep Run(TUnitConfigurationRead& read) {
    // The access is held over all steps, so it is not given up between one step and the next.
    TCommAccess access(*Thread);
    EXPECT_TRUE(access.Granted());
    TReadStep step;
    int steps = 0;
    while ((step = read.Step(Modules, Bitmap, nullptr)) == TReadStep::Continue) ++steps;
    // The loop counts only the steps that ask to continue. The final step is added here: four
    // continues and a Done make five.
    EXPECT_EQ(steps + 1, read.StepCount());
    return step;
  }
};

TEST_F(UnitConfigurationReadTest, WithoutTheRestartTheRecordsMergeAndNothingRestarts) {
  Add(mtSystemModule, 0, 0, 0, kSystemModuleID, "system");
  Add(3110, 5, 0, 1, 1, "kept");
  Add(3109, 6, 0, 1, 2, "replaced");
  Add(3110, 9, 0, 1, 3, "not found");
  Add(3150, 5, 1, 1, 4, "other master");
  ConnectAndStart();
  TUnitConfigurationRead read(*Thread, false, false);
  // Address 5 matches and is kept. Address 6 has another type, so 3109 goes and 3110 is added; the
  // unit on master 2 is new. That gives two added and one replaced, and five modules less one plus
  // two make six. Modules that were not found stay.
  ASSERT_EQ(Run(read), TReadStep::Done);
  EXPECT_EQ(read.Counts().Added, 2);
  EXPECT_EQ(read.Counts().Replaced, 1);
  EXPECT_EQ(ReadReportText(kReadReportDefault, kReadSkippedDefault, {1, 1, 0}), "Načteno 1, nahrazeno 1 jednotek ");
  std::vector<std::string> captions;
  for (const auto& m : Modules) captions.push_back(m->Caption);
  ASSERT_EQ(Modules.size(), 6u);
  EXPECT_EQ(Modules[1]->Caption, "kept");
  EXPECT_EQ(Modules[2]->Caption, "not found");
  EXPECT_EQ(Modules[3]->Caption, "other master");
  EXPECT_EQ(Modules[4]->BusAddress, 6);
  EXPECT_EQ(Modules[4]->TypeCode, 3110);
  EXPECT_EQ(Modules[5]->MasterIndex, 2);
  EXPECT_EQ(Modules[5]->Line, 0);
  EXPECT_TRUE(BusFrames.Values().empty());
}

TEST_F(UnitConfigurationReadTest, TheRestartHaltsRestartsBothAddressesOfEachMasterAndResets) {
  ConnectAndStart();
  TUnitConfigurationRead read(*Thread, true, false);
  ASSERT_EQ(Run(read), TReadStep::Done) << read.Failure().LogText();
  std::vector<std::vector<uint8_t>> expected;
  for (auto [line, unit] : {std::pair{0, 2}, {0, 3}, {3, 0}, {3, 1}, {3, 2}, {3, 3}}) {
    TQbl2Frame f = QBL2_MakeWriteFrame(static_cast<uint8_t>(line), static_cast<uint8_t>(unit), 0x80020000, nullptr, 0);
    expected.emplace_back(f.begin(), f.end());
  }
  // Compares the whole list, so a frame that is missing, extra or out of order fails the test.
  EXPECT_EQ(BusFrames.Values(), expected);
  EXPECT_EQ(Commands.Values(), std::vector<uint16_t>{0x0001}) << "HALT";
  int resets = 0;
  // Looks through every frame of every logged datagram, since one datagram can carry several. Each
  // match adds one.
  for (const auto& d : Controller.DatagramLog())
    for (const auto& f : d.Frames) resets += f.Service == 34 && f.Address == PLC_RESET_ADDRESS;
  EXPECT_EQ(resets, 1);
  // The project list starts empty, so all three reported units count as added.
  EXPECT_EQ(read.Counts().Added, 3);
}

}  // namespace
