// Program download and upload of the communication thread against the virtual controller.
#include <gtest/gtest.h>

#include "CommThreadFixture.h"
#include "TestEnvironment.h"
#include "platform/ByteOrder.h"
#include "platform/FileIO.h"
#include "platform/Log.h"
#include "tools/virtual-controller/VcDefaultState.h"
#include "tools/virtual-controller/VcProgram.h"

namespace {
// Turns file contents into the type that Absolute() returns, so the two can be compared directly.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Each test works in a directory named after itself. Image and Table differ only in their
// extension, and the thread is given the image's path alone, so it derives the table's path from
// it. Commands records the commands that reach the controller.
class ProgramTransfer : public CommThreadTest {
 protected:
  void SetUp() override {
    CommThreadTest::SetUp();
    Dir = MakeTestDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    Image = Dir + "/ORVAN_CPU_E2.58R";
    Table = Dir + "/ORVAN_CPU_E2.qdl";
    RecordCommands(Controller, Commands);
  }
  // Puts the program directly into the controller's memory, without the link. The tests do this
  // before ConnectAndStart(), so that the thread meets the new program from its connect on.
  void Install(const TVcProgram& p) {
    Controller.WithMemory([&](TVcMemory& m) { PutVcProgram(m, p); });
  }
  std::string Read(const std::string& path) {
    std::string s;
    EXPECT_EQ(ReadWholeFile(path, s), TReadResult::Ok) << path;
    return s;
  }
  // Counts the write frames (service 3) since the log was last cleared; zero means the
  // controller's memory was not touched over the link.
  std::size_t Writes() {
    std::size_t n = 0;
    for (const auto& d : Controller.DatagramLog())
      for (const auto& f : d.Frames) n += f.Service == 3 ? 1 : 0;
    return n;
  }
  // Downloads a K program of `size` bytes with a table of `table` bytes into the two files.
  void Download(uint16_t size, uint16_t table) {
    Install(TVcProgram{'K', size, 0, table, 0});
    ConnectAndStart();
    // A failed ASSERT here leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(Thread->saplcfi(Image));
  }

  std::string Dir, Image, Table;
  Recorded<uint16_t> Commands;
};
}  // namespace

// The 42 bytes of the header are the smallest program that can be downloaded; 41 are refused and
// leave no file. A table size of 0 gives no table file.
TEST_F(ProgramTransfer, HeaderOnlyProgramAndOneByteShort) {
  Install(TVcProgram{'K', 42, 0, 0, 0});
  ConnectAndStart();
  ASSERT_TRUE(Thread->saplcfi(Image));
  EXPECT_EQ(Read(Image).size(), 42u);
  EXPECT_FALSE(FileExists(Table));
  std::string other = Dir + "/short.58R";
  Thread.reset();
  Install(TVcProgram{'K', 41, 0, 0, 0});
  ConnectAndStart();
  EXPECT_FALSE(Thread->saplcfi(other));
  EXPECT_FALSE(FileExists(other));
}

TEST_F(ProgramTransfer, SizesByCpuType) {
  struct {
    TVcProgram Program;
    std::size_t ImageSize, TableSize;  // 0: no table file
  } cases[] = {{{'G', 1000, 100, 1026, 0}, 2600, 1026}, {{'S', 1000, 100, 700, 0}, 700, 0}, {{'B', 300, 20, 10, 0}, 320, 10}};
  for (const auto& c : cases) {
    // An older table lies there before each download, so the test can tell a table that was
    // removed from one that was never written.
    ASSERT_TRUE(WriteFileAtomic(Table, "older table"));
    Install(c.Program);
    ConnectAndStart();
    ASSERT_TRUE(Thread->saplcfi(Image)) << c.Program.CpuType;
    std::string image = Read(Image);
    ASSERT_EQ(image.size(), c.ImageSize) << c.Program.CpuType;
    // Compared from byte 42 on, because the download may clear bits in the header before it.
    EXPECT_EQ(Bytes(image.substr(42)), Absolute(Controller, vc::ProgramArea + 42, c.ImageSize - 42));
    if (c.TableSize == 0) {
      EXPECT_FALSE(FileExists(Table)) << c.Program.CpuType;  // the older one is gone
    } else {
      EXPECT_EQ(Bytes(Read(Table)), Absolute(Controller, vc::TableArea, c.TableSize)) << c.Program.CpuType;
    }
    Thread.reset();
  }
}

TEST_F(ProgramTransfer, DownloadClearsTheHeaderFlagNibble) {
  Install(TVcProgram{'K', 100, 0, 0, 0xA});
  ConnectAndStart();
  // Confirms that the nibble is set in the controller, so the zero in the file is the work of the
  // download.
  EXPECT_EQ(Absolute(Controller, vc::ProgramArea + 12, 1)[0] >> 4, 0xA);
  ASSERT_TRUE(Thread->saplcfi(Image));
  std::string image = Read(Image);
  EXPECT_EQ(static_cast<uint8_t>(image[12]) >> 4, 0);
  std::vector<uint8_t> h = Bytes(image.substr(0, 42));
  // Running the CRC over the header together with its stored CRC leaves 0. The stored value
  // therefore fits the header with the nibble cleared, and the file checks without a new CRC.
  EXPECT_EQ(VcCrcRegister(h.data(), 42), 0);
}

TEST_F(ProgramTransfer, FailedReadWritesNoFileAndKeepsTheOld) {
  ASSERT_TRUE(WriteFileAtomic(Image, "old image"));
  ASSERT_TRUE(WriteFileAtomic(Table, "old table"));
  Install(TVcProgram{'K', 600, 0, 1026, 0});
  ConnectAndStart();
  for (TVcFault fault : {TVcFault::ShortData, TVcFault::CorruptCheck}) {
    bool opened = false;
    // The fault counts replies. Holding the link keeps the polls out, so the eight that pass first
    // all belong to the download.
    ASSERT_TRUE(Thread->StartCommunicate(opened));
    Controller.InjectFault(fault, 100, 8);  // every reply from the table read on
    EXPECT_FALSE(Thread->saplcfi(Image));
    // Cleared before the link is given back, so that the polls do not meet the rest of the faults.
    Controller.ClearFaults();
    Thread->FinishCommunicate(opened);
    EXPECT_EQ(Read(Image), "old image");
    EXPECT_EQ(Read(Table), "old table");
    // No half-written file may stay behind either.
    EXPECT_FALSE(FileExists(Image + ".part"));
  }
}

TEST_F(ProgramTransfer, UploadWritesBothAndActivates) {
  Download(1500, 1026);
  std::string image = Read(Image), table = Read(Table);
  // Wipes 4096 bytes in both areas, more than the 1500 and 1026 in use, so a match below can only
  // come from the upload.
  Controller.WithMemory([](TVcMemory& m) {
    std::vector<uint8_t> zero(4096, 0);
    m.WriteAbsolute(vc::ProgramArea, zero.data(), zero.size());
    m.WriteAbsolute(vc::TableArea, zero.data(), zero.size());
  });
  Controller.KeepBusyAfterActivate(3);
  Commands.Clear();
  EXPECT_TRUE(Thread->lofiplc(Image));
  EXPECT_EQ(Absolute(Controller, vc::ProgramArea, image.size()), Bytes(image));
  EXPECT_EQ(Absolute(Controller, vc::TableArea, table.size()), Bytes(table));
  // Exactly one activation command, although the controller stays busy for a while after it.
  EXPECT_EQ(Commands.Values(), std::vector<uint16_t>{0x0141});
  uint16_t status = 0;
  Controller.WithMemory([&](TVcMemory& m) { status = m.Status; });
  EXPECT_EQ(status & 0x8100, 0);
  EXPECT_TRUE(PumpPolls(1));
}

TEST_F(ProgramTransfer, ActivationThatNeverEndsFailsInTime) {
  Download(200, 1026);
  Controller.KeepBusyAfterActivate(-1);
  // Shortens the wait for the status bit, since with -1 the controller stays busy for good and the
  // test would sit out the full time.
  Thread->StatusBitTimeoutMs = 500;
  const TStatus loaded = Thread->lofiplc(Image);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.Failure().Key, "textMSG_LinkNoAnswer");
  EXPECT_NE(loaded.Failure().Detail.find("activating"), std::string::npos);
  // The failed upload must have given the link back, or no poll could follow.
  EXPECT_TRUE(PumpPolls(1));
}

TEST_F(ProgramTransfer, AnActivationCommandThatNeverCameFailsTheUpload) {
  Download(200, 1026);
  // Every try of the command is lost on its way, and nothing else.
  Controller.FaultsOnlyFor([](const TVcRequest& r) { return r.Service == 9; });
  // Four lost requests cover every try. The upload must then fail rather than take the silence for
  // a finished activation.
  Controller.InjectFault(TVcFault::LoseRequest, 4);
  Commands.Clear();
  EXPECT_FALSE(Thread->lofiplc(Image));
  EXPECT_TRUE(Commands.Values().empty());
  uint16_t status = 0;
  Controller.WithMemory([&](TVcMemory& m) { status = m.Status; });
  EXPECT_NE(status & 0x8000, 0) << "the controller still asks for the activation";
}

TEST_F(ProgramTransfer, NoActivationWithoutStatusBit15) {
  Download(200, 1026);
  Controller.SetHandler(10, [inner = Controller.Handler(10)](TVcMemory& m, const TVcRequest& r) {
    TVcReply reply = inner(m, r);
    // The status word arrives high byte first, so bit 15 is the top bit of Data[0]: 0x80 0x80
    // becomes 0x00 0x80. Without that bit the upload succeeds and sends no command.
    if (reply.Data.size() == 2) reply.Data[0] &= 0x7F;
    return reply;
  });
  Commands.Clear();
  EXPECT_TRUE(Thread->lofiplc(Image));
  EXPECT_TRUE(Commands.Values().empty());
}

// Both files are read before the first write, so a missing one leaves the controller's program as
// it was.
TEST_F(ProgramTransfer, MissingTableFileSendsNothing) {
  Download(200, 1026);
  ASSERT_EQ(std::remove(Table.c_str()), 0);
  Controller.ClearDatagramLog();
  EXPECT_FALSE(Thread->lofiplc(Image));
  EXPECT_FALSE(Thread->lofiplc(Dir + "/missing.58R"));
  EXPECT_EQ(Writes(), 0u);
}

TEST_F(ProgramTransfer, DamagedFilesAreNotUploaded) {
  Download(200, 1026);
  const std::string image = Read(Image), table = Read(Table);
  std::string badLength = image;
  badLength[1] = 41;
  std::string badCrc = image;
  badCrc[20] = static_cast<char>(badCrc[20] ^ 1);
  // Adding a whole program area to the 200 bytes makes the file exactly 200 bytes too large.
  std::string tooBig = image + std::string(vc::ProgramAreaSize, '\0');
  // The table's entries are checked through the image's directory (TableFileCheck's tests); this
  // program's directory is empty, so only a table without its two leading bytes is refused here.
  struct {
    const char* Name;
    std::string Image, Table;
  } cases[] = {{"length word", badLength, table}, {"header CRC", badCrc, table}, {"too big", tooBig, table},
               {"no table", image, table.substr(0, 1)}, {"short", image.substr(0, 41), table}};
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteFileAtomic(Image, c.Image));
    ASSERT_TRUE(WriteFileAtomic(Table, c.Table));
    // Cleared for each case, so that the count of writes belongs to this upload alone.
    Controller.ClearDatagramLog();
    EXPECT_FALSE(Thread->lofiplc(Image)) << c.Name;
    EXPECT_EQ(Writes(), 0u) << c.Name;
  }
  // The flag nibble of byte 12 is not covered by the check.
  std::string flagged = image;
  // Sets bits in the high nibble only. The same files are otherwise good, so this upload also
  // shows that the refusals above came from the damage.
  flagged[12] = static_cast<char>(flagged[12] | 0x50);
  ASSERT_TRUE(WriteFileAtomic(Image, flagged));
  ASSERT_TRUE(WriteFileAtomic(Table, table));
  EXPECT_TRUE(Thread->lofiplc(Image));
}

TEST_F(ProgramTransfer, UnacknowledgedWriteLeavesTheProgramIncomplete) {
  Download(3000, 1026);
  Commands.Clear();
  bool opened = false;
  ASSERT_TRUE(Thread->StartCommunicate(opened));
  // One reply passes and the next three are lost. The link is held so that no poll uses up any of
  // them.
  Controller.InjectFault(TVcFault::DropReply, 3, 1);
  const TStatus loaded = Thread->lofiplc(Image);
  Thread->FinishCommunicate(opened);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.Failure().LogText(), "The controller did not answer: controller program incomplete");
  // A program that is only partly written must not be activated.
  EXPECT_TRUE(Commands.Values().empty());
}

TEST_F(ProgramTransfer, WithoutTableAddressNoTableIsNeeded) {
  Install(TVcProgram{'K', 300, 0, 0, 0});
  Controller.WithMemory([](TVcMemory& m) {
    for (int i = 60; i < 66; ++i) m.Identification[i] = 0;
    // The identification carries its own CRC over the first 66 bytes, stored high byte first, so
    // it has to be renewed after bytes 60 to 65 are zeroed. All this comes before the connect,
    // which reads the identification.
    uint16_t crc = VcCrcRegister(m.Identification.data(), 66);
    m.Identification[66] = static_cast<uint8_t>(crc >> 8);
    m.Identification[67] = static_cast<uint8_t>(crc);
  });
  ConnectAndStart();
  ASSERT_TRUE(Thread->saplcfi(Image));
  EXPECT_FALSE(FileExists(Table));
  EXPECT_TRUE(Thread->lofiplc(Image));
}

TEST_F(ProgramTransfer, UploadReportsTheSizesInTheLog) {
  Download(200, 1026);
  DebugCapture debug;
  std::string log = Dir + "/messages.log";
  // Opened after the download, so the file holds only what the upload reports, and closed again
  // before it is read.
  ASSERT_TRUE(LogFile().Open(log));
  EXPECT_TRUE(Thread->lofiplc(Image));
  LogFile().Close();
  EXPECT_TRUE(debug.Has("{OXR} TPLCCommThread::lofiplc cod file size : 200"));
  EXPECT_TRUE(debug.Has("{OXR} TPLCCommThread::lofiplc tab file size : 1026"));
  EXPECT_TRUE(debug.Has("{OXR} [PROFILER] START     TPLCCommThread::lofiplc"));
  EXPECT_NE(Read(log).find("tab file size : 1026"), std::string::npos);
}

TEST_F(ProgramTransfer, ADownloadThatDoesNotCheckFailsNamingWhat) {
  struct TCase {
    uint32_t Wrong;  // the absolute address whose byte comes back changed
    const char* Named;
  } cases[] = {
      {vc::ProgramArea + 1, "length word"},
      {vc::ProgramArea + 16, "header CRC"},
      {vc::ProgramArea + 0x6C00 + 2, "code CRC"},
      {vc::TableArea + vc::TableEntryOffset(2) + 4, "table entry 2"},
  };
  ConnectAndStart();
  // Keeps the original handler, so each case wraps it afresh instead of wrapping the case before,
  // and it can be put back at the end.
  const TVcHandler plain = Controller.Handler(2);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Named);
    Controller.SetHandler(2, [plain, wrong = c.Wrong](TVcMemory& m, const TVcRequest& r) {
      TVcReply reply = plain(m, r);
      if (r.Data.size() == 5) {
        const uint32_t at = BigDWord(r.Data.data() + 1);
        // The requested address stands high byte first from Data[1] on. Checking wrong >= at first
        // keeps the unsigned difference from wrapping. For a read starting 16 bytes below the
        // wrong address, byte 16 of the reply gets its lowest bit flipped.
        if (wrong >= at && wrong - at < reply.Data.size()) reply.Data[wrong - at] ^= 0x01;
      }
      return reply;
    });
    const TStatus read = Thread->saplcfi(Image);
    ASSERT_FALSE(read);
    EXPECT_NE(read.Failure().Detail.find(c.Named), std::string::npos) << read.Failure().Detail;
    // The check comes before any file is written, so neither of the two may exist.
    EXPECT_FALSE(FileExists(Image));
    EXPECT_FALSE(FileExists(Table));
  }
  Controller.SetHandler(2, plain);
  // With the plain handler the same download succeeds, so each failure above was caused by its one
  // flipped bit.
  EXPECT_TRUE(Thread->saplcfi(Image));
  EXPECT_EQ(Bytes(Read(Image)), Absolute(Controller, vc::ProgramArea, Read(Image).size()));
}
