/*
 * Drives the service layers of TSynTarBusL3 over UDP against a virtual controller in the same
 * process. SetUp starts the server and opens the link to it; tests that depend on the controller's
 * description then call Init, and those that need an altered identification or header edit it
 * beforehand. Results are compared from both ends: what the link returns and records in LastError,
 * and what reached the controller, seen through its memory, its request count or the captured
 * request data. The server answers on its own thread, so shared data are touched under the
 * controller's lock through WithMemory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "link/Fceqbl2.h"
#include "link/SynTarBusL2.h"
#include "TestEnvironment.h"
#include "tools/virtual-controller/VcDefaultState.h"
#include "tools/virtual-controller/VcUdpServer.h"
#include "tools/virtual-controller/VirtualController.h"

namespace {
using Bytes = std::vector<uint8_t>;

class Layers : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(Server.Start(0, error)) << error;
    // Start(0) leaves the choice of port to the system, so the number is known only afterwards and
    // Open takes it from Server.Port().
    ASSERT_TRUE(Link.Open("E", "127.0.0.1", Server.Port(), "0"));
  }
  void Init() { ASSERT_TRUE(Link.Init(true)); }

  // Changes the identification record in the controller and fixes its check word.
  void EditIdentification(const std::function<void(std::array<uint8_t, 68>&)>& edit, bool fixCrc = true) {
    Controller.WithMemory([&](TVcMemory& m) {
      edit(m.Identification);
      if (fixCrc) {
        // The check covers the first 66 bytes and is stored behind them, high byte first.
        uint16_t crc = VcCrcRegister(m.Identification.data(), 66);
        m.Identification[66] = static_cast<uint8_t>(crc >> 8);
        m.Identification[67] = static_cast<uint8_t>(crc);
      }
    });
  }
  // The word at 40 is the check over the 40 bytes before it, so it is worked out after the edit.
  // Without that the header would fail for its check and not for the value under test.
  void EditHeader(std::size_t at, uint16_t value) {
    Controller.WithMemory([&](TVcMemory& m) {
      m.PutBig16(vc::ProgramArea + at, value);
      std::vector<uint8_t> h;
      m.ReadAbsolute(vc::ProgramArea, 40, h);
      m.PutBig16(vc::ProgramArea + 40, VcCrcRegister(h.data(), 40));
    });
  }
  // Records the request data of a service and answers with `count` bytes of 0x11 (reads) or 0xE5.
  // The handler runs on the server thread under the controller's lock; the test reads the record
  // under the same lock.
  void Capture(uint8_t service, bool read) {
    Controller.SetHandler(service, [this, read](TVcMemory&, const TVcRequest& r) {
      FCaptured.push_back(r.Data);
      if (!read) return TVcReply::Ack();
      std::size_t n = service_count(r);
      return TVcReply::WithData(Bytes(n, 0x11));
    });
  }
  std::vector<Bytes> Captured() {
    std::vector<Bytes> copy;
    Controller.WithMemory([&](TVcMemory&) { copy = FCaptured; });
    return copy;
  }
  void ClearCaptured() {
    Controller.WithMemory([&](TVcMemory&) { FCaptured.clear(); });
  }
  // Service 11 puts the area and two address bytes before its count, so the count is at index 3;
  // service 2 puts it first.
  static std::size_t service_count(const TVcRequest& r) { return r.Service == 11 ? r.Data[3] : r.Data[0]; }

  TVirtualController Controller;
  TVcUdpServer Server{Controller};
  TSynTarBusL3 Link;
  std::vector<Bytes> FCaptured;  // under the controller's lock
};
}  // namespace

TEST_F(Layers, AcknowledgementFailsAnAreaRead) {
  Controller.InjectFault(TVcFault::AckForData, 1);
  uint8_t b[4] = {9, 9, 9, 9};
  EXPECT_FALSE(Link.ReadArea(paS, 0, 4, b));
  EXPECT_EQ(b[0], 9);
}

TEST_F(Layers, AreaRequestForms) {
  Capture(16, false);
  // Bit 17 counted from byte 100 is bit 1 of byte 102 (17 / 8 = 2, 17 % 8 = 1), and 0x80 beside
  // the bit number sets it: 0x81.
  ASSERT_TRUE(Link.WriteBit(paY, 100, 17, true));
  Capture(11, true);
  uint8_t b[8];
  // The extended form carries the address bits from 16 up in the first byte with 0x80 added:
  // 0x3F1C8 becomes 0x83, then 0xC8 and 0xF1, low byte first.
  ASSERT_TRUE(Link.ReadExtended(0x3F1C8, 8, b));
  ASSERT_EQ(Captured().size(), 2u);
  EXPECT_EQ(Captured()[0], (Bytes{1, 102, 0, 0x81}));
  EXPECT_EQ(Captured()[1], (Bytes{0x83, 0xC8, 0xF1, 8}));
}

TEST_F(Layers, ExtendedFormReachesAbsoluteMemory) {
  const uint8_t v[3] = {4, 5, 6};
  ASSERT_TRUE(Link.WriteExtended(0x3F1C8, 3, v));
  Bytes got;
  Controller.WithMemory([&](TVcMemory& m) { m.ReadAbsolute(0x3F1C8, 3, got); });
  EXPECT_EQ(got, (Bytes{4, 5, 6}));
  uint32_t back = 0;
  ASSERT_TRUE(Link.ReadDWord(paR, 0, back));  // R 0-1 point at the controller map
  EXPECT_EQ(back & 0xFFFF, vc::MapRAddress);
}

TEST_F(Layers, BlocksAreCutInto242Bytes) {
  Capture(11, true);
  std::vector<uint8_t> b(500);
  // 500 bytes go as 242 + 242 + 16; the third request starts at 484, which is 0x01E4 and is sent
  // as 0xE4, 0x01.
  ASSERT_TRUE(Link.ReadBlock(paR, 0, 500, b.data()));
  ASSERT_EQ(Captured().size(), 3u);
  EXPECT_EQ(Captured()[0], (Bytes{3, 0, 0, 242}));
  EXPECT_EQ(Captured()[1], (Bytes{3, 242, 0, 242}));
  EXPECT_EQ(Captured()[2], (Bytes{3, 0xE4, 0x01, 16}));
  ClearCaptured();
  Capture(12, false);
  ASSERT_TRUE(Link.WriteBlock(paR, 0, 242, b.data()));
  EXPECT_EQ(Captured().size(), 1u);
}

TEST_F(Layers, MemoryBlockRequests) {
  Capture(2, true);
  // Reads by service 2 are cut at 235 bytes, so 471 leaves a single byte for a third request. A
  // count of 0 succeeds without a request.
  struct {
    uint16_t Count;
    std::vector<std::size_t> Reads;
  } cases[] = {{470, {235, 235}}, {471, {235, 235, 1}}, {0, {}}, {10, {10}}};
  for (const auto& c : cases) {
    ClearCaptured();
    // The extra byte keeps the vector from being empty for a count of 0, so that data() points at
    // a real byte.
    std::vector<uint8_t> b(c.Count + 1);
    ASSERT_TRUE(Link.ReadMemoryBlock(0x1000, c.Count, b.data())) << c.Count;
    std::vector<std::size_t> reads;
    for (const auto& r : Captured()) reads.push_back(r[0]);
    EXPECT_EQ(reads, c.Reads) << c.Count;
  }
  // Counted in full width: 65000 bytes are 276 full reads and the rest.
  ClearCaptured();
  std::vector<uint8_t> big(65000);
  ASSERT_TRUE(Link.ReadMemoryBlock(0x1000, 65000, big.data()));
  EXPECT_EQ(Captured().size(), 277u);
  // 276 * 235 = 64860, so the last request asks for the remaining 140 bytes.
  EXPECT_EQ(Captured().back()[0], 65000 % 235);
}

TEST_F(Layers, InitReadsTheControllerDescription) {
  Init();
  const TPlcIdentification& id = Link.GetIdentification();
  EXPECT_EQ(id.CpuType(), 'K');
  EXPECT_TRUE(id.IsSoftwareController());
  EXPECT_TRUE(Link.IsExtendedCpu());
  EXPECT_EQ(Link.ProgramAreaSize(id), 131072u);
  EXPECT_EQ(id.ProgramArea.Address, vc::ProgramArea);
  EXPECT_EQ(id.TableArea.Address, vc::TableArea);
  EXPECT_EQ(Link.HeaderValid, 1);
  EXPECT_EQ(Link.GetProgramHeader().Length(), 42);
  const TMemoryAreaMap& map = Link.GetMemoryMap();
  EXPECT_EQ(map.DataBase, vc::DataBase);
  EXPECT_EQ(map.XSize, 0x2000u);
  EXPECT_EQ(map.SSize, 0x1800u);
  EXPECT_EQ(map.RStart, vc::ROffset);
  EXPECT_EQ(Link.GetRecordDirectory().Count, 2);
  EXPECT_EQ(Link.GetAuxAreas().Entries[1].Address, vc::AuxData);
  uint8_t info[PROGRAM_INFO_SIZE];
  ASSERT_TRUE(Link.ReadProgramInfo(info));
  EXPECT_STREQ(reinterpret_cast<const char*>(info), "ORVAN_CPU_E2_0");
  uint8_t sys[SYSTEM_INFO_SIZE];
  ASSERT_TRUE(Link.ReadSystemInfo(sys));
  uint32_t history;
  uint16_t size;
  std::memcpy(&history, sys + 112, 4);
  std::memcpy(&size, sys + 116, 2);
  EXPECT_EQ(history, vc::ErrorHistory);
  EXPECT_EQ(size, vc::ErrorHistorySize);
}

TEST_F(Layers, ProgramHeaderWordsInHostOrderCheckWordAsItCame) {
  Init();
  Bytes wire;
  Controller.WithMemory([&](TVcMemory& m) { m.ReadAbsolute(vc::ProgramArea, 42, wire); });
  const TProgramHeader& h = Link.GetProgramHeader();
  EXPECT_EQ(h.ProgramInfoOffset(), vc::ProgramInfoOffset);
  EXPECT_EQ(h.DirectoryOffset(), vc::DirectoryOffset);
  EXPECT_EQ(h.DirectorySize(), vc::TableEntries * 2);
  // Words[20] is the check word at bytes 40 and 41. It is compared as raw bytes because it is kept
  // in wire order, unlike the words before it.
  Bytes check(2);
  std::memcpy(check.data(), &h.Words[20], 2);
  EXPECT_EQ(check, Bytes(wire.begin() + 40, wire.end()));
}

TEST_F(Layers, IdentificationCrcFailure) {
  EditIdentification([](auto& id) { id[12] ^= 1; }, false);
  EXPECT_FALSE(Link.Init(true));
  // The layers keep separate LastError values, hence the qualified name for the one of
  // TSynTarBusL1.
  EXPECT_EQ(Link.TSynTarBusL1::LastError, 3101u);
}

TEST_F(Layers, HeaderWithWrongLengthIsNotFatal) {
  // Word 0 is the header's length, 42 when valid. Init goes on without the header, and what needs
  // it, such as ReadProgramInfo, fails later by itself.
  EditHeader(0, 40);
  ASSERT_TRUE(Link.Init(true));
  EXPECT_EQ(Link.HeaderValid, 0);
  EXPECT_EQ(Link.GetProgramHeader().Length(), 0);
  uint8_t info[PROGRAM_INFO_SIZE];
  EXPECT_FALSE(Link.ReadProgramInfo(info));
  EXPECT_EQ(Link.LastError, 3202u);
}

TEST_F(Layers, SizeUnitsByCpu) {
  // The size word is 4. CPUs 'K' and 'F' count it in units of 1024 bytes, giving 4096, while 'C',
  // 'A' and 'G' take it as 4 bytes.
  Controller.WithMemory([](TVcMemory& m) { m.PutBig16(vc::MemoryMapBlock + 8, 4); });
  struct {
    char Cpu;
    uint32_t XSize;
  } cases[] = {{'K', 4096}, {'C', 4}, {'A', 4}, {'G', 4}, {'F', 4096}};
  for (auto c : cases) {
    EditIdentification([&](auto& id) { id[11] = static_cast<uint8_t>(c.Cpu); });
    Link.Init(true).Ignore();  // only the map's scaling is looked at
    EXPECT_EQ(Link.GetMemoryMap().XSize, c.XSize) << c.Cpu;
  }
}

TEST_F(Layers, WriteCheck) {
  Init();
  const uint8_t v[4] = {1, 2, 3, 4};
  uint32_t end = vc::DataBase + vc::DataSize;
  uint32_t before = Controller.RequestsReceived();
  // Four bytes from end - 3 reach one byte beyond the data area. The unchanged request count shows
  // that the write is refused before anything is sent.
  EXPECT_FALSE(Link.WriteMemory(end - 3, 4, v));
  EXPECT_EQ(Link.TSynTarBusL1::LastError, 3104u);
  EXPECT_EQ(Controller.RequestsReceived(), before);
  EXPECT_TRUE(Link.WriteMemory(vc::DataBase + vc::ROffset + 0x100, 4, v));
  EXPECT_FALSE(Link.WriteMemory(vc::ProgramArea + 0x1000, 4, v));  // program needs mode 1
  Link.SetWriteCheck(1);
  EXPECT_TRUE(Link.WriteMemory(vc::ProgramArea + 0x1000, 4, v));
  EXPECT_FALSE(Link.WriteMemory(end - 3, 4, v));
  Link.SetWriteCheck(2);
  EXPECT_TRUE(Link.IsWriteAllowed(end - 3, 4));
  // The handler stands in for the service here, so the bytes past the area are recorded and not
  // stored.
  Capture(3, false);
  EXPECT_TRUE(Link.WriteMemory(end - 3, 4, v));
  ASSERT_EQ(Captured().size(), 1u);
  const uint32_t at = end - 3;
  EXPECT_EQ(Captured()[0], (Bytes{4, static_cast<uint8_t>(at >> 24), static_cast<uint8_t>(at >> 16),
                                  static_cast<uint8_t>(at >> 8), static_cast<uint8_t>(at), 1, 2, 3, 4}));
  Link.SetWriteCheck(3);
  // Mode 3 refuses even a single byte in the data area. Back in mode 0, a write of two bytes at
  // the start of the system info passes and one of three does not.
  EXPECT_FALSE(Link.IsWriteAllowed(vc::DataBase, 1));
  Link.SetWriteCheck(0);
  EXPECT_TRUE(Link.IsWriteAllowed(vc::SystemInfo, 2));
  EXPECT_FALSE(Link.IsWriteAllowed(vc::SystemInfo, 3));
  EXPECT_TRUE(Link.IsWriteAllowed(vc::AuxData, 16));
  // A count of 0 is an error here, unlike in ReadMemoryBlock, where it succeeds.
  EXPECT_FALSE(Link.WriteMemory(vc::DataBase, 0, v));
  EXPECT_EQ(Link.TSynTarBusL1::LastError, 3102u);
}

TEST_F(Layers, ClockCommandAndStatus) {
  // The initialisers are not in the order of the clock bytes: {2011, 20, 3} and {5, 14, 0, 9} come
  // out as 11, 3, 20, 14, 5, 9. Only the last two digits of the year are kept, so 1999 gives 99.
  ASSERT_TRUE(Link.SetClock(TClockTime{5, 14, 0, 9}, TClockDate{2011, 20, 3}, 0));
  std::array<uint8_t, 7> clock{};
  Controller.WithMemory([&](TVcMemory& m) { clock = m.Clock; });
  EXPECT_EQ(clock, (std::array<uint8_t, 7>{11, 3, 20, 14, 5, 9, 0}));
  ASSERT_TRUE(Link.SetClock(TClockTime{0, 0, 0, 0}, TClockDate{1999, 1, 1}, 5));
  Controller.WithMemory([&](TVcMemory& m) { clock = m.Clock; });
  EXPECT_EQ(clock[0], 99);

  uint16_t status = 0;
  ASSERT_TRUE(Link.ReadStatusWord(status));
  EXPECT_EQ(status & 0x80, 0x80);
  ASSERT_TRUE(Link.SendCommandWord(0x0041));
  ASSERT_TRUE(Link.ReadStatusWord(status));
  EXPECT_EQ(status & 0x80, 0);
  ASSERT_TRUE(Link.SendCommandWord(0x00B9));
  Init();
  Link.SetWriteCheck(1);
  const uint8_t v = 1;
  // Past the table's entries, so that the controller still takes its table on activation.
  ASSERT_TRUE(Link.WriteMemory(vc::TableArea + vc::DefaultTableSize + 0x100, 1, &v));
  ASSERT_TRUE(Link.ReadStatusWord(status));
  // The write into the table area has raised 0x8000 beside 0x80; command 0x0141 takes it down
  // again and leaves 0x80.
  EXPECT_EQ(status, 0x8080);
  ASSERT_TRUE(Link.SendCommandWord(0x0141));
  ASSERT_TRUE(Link.ReadStatusWord(status));
  EXPECT_EQ(status, 0x0080);
  EXPECT_FALSE(Link.SendCommandWord(0x7777));  // refused by the controller
  // One refusal leaves two codes: 3217 for the command and 3111 in TSynTarBusL1 beneath it.
  EXPECT_EQ(Link.LastError, 3217u);
  EXPECT_EQ(Link.TSynTarBusL1::LastError, 3111u);
}

TEST_F(Layers, ControllerTable) {
  Init();
  uint32_t count = 0;
  ASSERT_TRUE(Link.ReadTableDirectory(count));
  EXPECT_EQ(count, 16u);
  uint16_t length = 0;
  ASSERT_TRUE(Link.ReadTableEntryLength(0, length));
  EXPECT_EQ(length, 114);
  EXPECT_FALSE(Link.ReadTableEntryLength(15, length));  // empty slot
  EXPECT_EQ(Link.LastError, 3212u);
  EXPECT_FALSE(Link.ReadTableEntryLength(16, length));  // index equal to the count

  Bytes data(114);
  for (int i = 0; i < 114; ++i) data[i] = static_cast<uint8_t>(i + 1);
  ASSERT_TRUE(Link.WriteTableEntry(0, 114, data.data()));
  Bytes wire;
  // An entry lies in memory as two length bytes, the data and two sum bytes, high bytes first: 2 +
  // 114 + 2 = 118.
  Controller.WithMemory([&](TVcMemory& m) { m.ReadAbsolute(vc::TableArea + vc::TableEntryOffset(0), 118, wire); });
  // The sum begins with the length. Here it is 114 + 6555 = 6669, or 0x1A0D, so the last two bytes
  // are 0x1A and 0x0D.
  uint32_t sum = 114;
  for (uint8_t b : data) sum += b;
  EXPECT_EQ(wire[0], 0x00);
  EXPECT_EQ(wire[1], 0x72);
  EXPECT_EQ(Bytes(wire.begin() + 2, wire.begin() + 116), data);
  EXPECT_EQ(wire[116], static_cast<uint8_t>(sum >> 8));
  EXPECT_EQ(wire[117], static_cast<uint8_t>(sum));
  // The table write leaves the write check at 0, so later plain writes get no wider range from it.
  EXPECT_EQ(Link.GetWriteCheck(), 0);

  Bytes back(114);
  ASSERT_TRUE(Link.ReadTableEntry(0, back.data(), back.size()));
  EXPECT_EQ(back, data);

  uint32_t before = Controller.RequestsReceived();
  Bytes big(232);
  // 232 bytes are turned down by their size alone, before a request goes out.
  EXPECT_FALSE(Link.WriteTableEntry(1, 232, big.data()));
  EXPECT_EQ(Controller.RequestsReceived(), before);
  EXPECT_FALSE(Link.WriteTableEntry(0, 115, big.data()));  // beyond the entry's capacity

  // An entry longer than the destination fails instead of writing past it.
  Bytes small(114);
  EXPECT_FALSE(Link.ReadTableEntry(2, small.data(), small.size()));
  EXPECT_EQ(Link.LastError, 3213u);
  Bytes whole(300);
  EXPECT_TRUE(Link.ReadTableEntry(2, whole.data(), whole.size()));
}

TEST_F(Layers, LongEntryOnACpuWithoutTheExtendedForm) {
  // CPU 'A' keeps the table relative to the program area.
  Bytes entry(300);
  for (std::size_t i = 0; i < entry.size(); ++i) entry[i] = static_cast<uint8_t>(i * 7);
  Controller.WithMemory([&](TVcMemory& m) {
    PutTableEntry(m, vc::ProgramArea + vc::TableEntryOffset(2), entry);
    // 302 is two length bytes and 300 of data, the place of the entry's sum. It holds 0 here, and
    // the read below still succeeds.
    m.PutBig16(vc::ProgramArea + vc::TableEntryOffset(2) + 302, 0);
  });
  EditIdentification([](auto& id) { id[11] = 'A'; });
  ASSERT_TRUE(Link.Init(true));
  uint32_t count = 0;
  ASSERT_TRUE(Link.ReadTableDirectory(count));
  Bytes got(300);
  ASSERT_TRUE(Link.ReadTableEntry(2, got.data(), got.size()));
  EXPECT_EQ(got, entry);  // all 300 bytes, not the 44 of the length's low byte
}

TEST_F(Layers, EmptyDirectory) {
  // The word at 28 is the directory's size in bytes, two for an entry, so 0 means no entries.
  EditHeader(28, 0);
  Init();
  uint32_t count = 7;
  ASSERT_TRUE(Link.ReadTableDirectory(count));
  EXPECT_EQ(count, 0u);
  uint16_t length;
  uint8_t b[4];
  EXPECT_FALSE(Link.ReadTableEntryLength(0, length));
  EXPECT_EQ(Link.LastError, 3212u);
  EXPECT_FALSE(Link.ReadTableEntry(0, b, sizeof b));
  EXPECT_EQ(Link.LastError, 3213u);
  EXPECT_FALSE(Link.WriteTableEntry(0, 1, b));
}

TEST_F(Layers, BusMasterRecords) {
  Init();
  std::vector<uint8_t> r(BUS_MASTER_RECORD_SIZE);
  ASSERT_TRUE(Link.ReadModuleRecord(1, r.data(), 0));
  uint16_t kind;
  uint32_t a20, a24;
  std::memcpy(&kind, &r[18], 2);
  std::memcpy(&a20, &r[20], 4);
  std::memcpy(&a24, &r[24], 4);
  EXPECT_EQ(kind, 127);
  EXPECT_EQ(a20, 0x100u);
  EXPECT_EQ(a24, 0u);
  ASSERT_TRUE(Link.ReadModuleRecord(5, r.data(), 0));  // above the count: record 0
  std::memcpy(&kind, &r[18], 2);
  EXPECT_EQ(kind, 3);
  EXPECT_FALSE(Link.ReadModuleRecord(9, r.data(), 8));  // 17: no such place in the directory
  EXPECT_EQ(Link.LastError, 3221u);
  EXPECT_FALSE(Link.ReadModuleRecord(2, r.data(), 0));  // the count itself is past the last record
  EXPECT_FALSE(Link.ReadModuleRecord(0, r.data(), 8));
  EXPECT_FALSE(TSynTarBusL2::SwapUnitRecord(nullptr));
}

// A bus master record whose unit table did not come is no record, not one with a table of zeros.
TEST_F(Layers, BusMasterRecordFailsWhenItsUnitTableDoesNotCome) {
  Init();
  const uint32_t address = Link.GetRecordDirectory().Entries[0].Address;
  Bytes kind;
  Controller.WithMemory([&](TVcMemory& m) {
    m.ReadAbsolute(address + 18, 2, kind);
    m.PutBig16(address + 220, 2);
  });
  ASSERT_EQ(kind, (Bytes{0, 3}));
  std::vector<uint8_t> r(BUS_MASTER_RECORD_SIZE);
  // This first read passes, so the later failure comes from the lost table alone.
  ASSERT_TRUE(Link.ReadModuleRecord(0, r.data(), 0));
  const uint32_t table = address + 222;
  Controller.FaultsOnlyFor([table](const TVcRequest& q) {
    // The match is on the address in the request, high byte first behind the count, so requests
    // for the record itself still get through.
    return q.Service == 2 && q.Data.size() >= 5 &&
           ((uint32_t{q.Data[1]} << 24) | (q.Data[2] << 16) | (q.Data[3] << 8) | q.Data[4]) == table;
  });
  // The count is far above the number of tries to be expected, so a repeat cannot get through
  // either.
  Controller.InjectFault(TVcFault::LoseRequest, 1 << 30);
  const TStatus read = Link.ReadModuleRecord(0, r.data(), 0);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.Failure().Key, "textMSG_LinkNoAnswer");
  EXPECT_EQ(Link.LastError, 3221u);
}

TEST_F(Layers, TunnelWithBusUnits) {
  TQbl2Frame frame = QBL2_MakeStatusFrame(0, 1);
  std::vector<uint8_t> reply;
  std::size_t length = 9;
  ASSERT_TRUE(Link.CommunicBuffer(48, frame.data(), frame.size(), length, reply));
  EXPECT_EQ(length, 0u);  // acknowledged
  Controller.SetBusUnitHandler([](const std::vector<uint8_t>& f) {
    // Echoing byte 1 of the frame, 0x81 here, shows that the frame itself reached the handler.
    return TVcReply::WithData({f[1], 0x55});
  });
  ASSERT_TRUE(Link.CommunicBuffer(48, frame.data(), frame.size(), length, reply));
  EXPECT_EQ(reply, (Bytes{0x81, 0x55}));
}

TEST(VirtualControllerState, KeptInItsFolder) {
  std::string dir = MakeTestDir("vc-state");
  {
    TVirtualController vc(dir);
    vc.WithMemory([](TVcMemory& m) {
      m.R[500] = 0x42;
      m.PutBig32(0x00500000, 0xDEADBEEF);
    });
    // The first controller saves and is destroyed at the end of this block, before the second one
    // takes up the folder.
    ASSERT_TRUE(vc.SaveState());
  }
  TVirtualController again(dir);
  Bytes b;
  again.WithMemory([&](TVcMemory& m) {
    b.push_back(m.R[500]);
    std::vector<uint8_t> abs;
    m.ReadAbsolute(0x00500000, 4, abs);
    b.insert(b.end(), abs.begin(), abs.end());
    b.push_back(m.Identification[11]);
  });
  EXPECT_EQ(b, (Bytes{0x42, 0xDE, 0xAD, 0xBE, 0xEF, 'K'}));
}

TEST(ServiceLayer2, SwapUnitRecord) {
  std::vector<uint8_t> r(BUS_UNIT_RECORD_SIZE);
  // Each byte starts as its own offset, so the values show where a byte came from: 73, 72, 71, 70
  // at 70 is a reversed double word, and 75, 74 behind it a reversed word.
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(i);
  std::vector<uint8_t> before = r;
  ASSERT_TRUE(TSynTarBusL2::SwapUnitRecord(r.data()));
  EXPECT_EQ(Bytes(r.begin(), r.begin() + 20), Bytes(before.begin(), before.begin() + 20));
  EXPECT_EQ(Bytes(r.begin() + 70, r.begin() + 76), (Bytes{73, 72, 71, 70, 75, 74}));
  EXPECT_EQ(Bytes(r.begin() + 62, r.begin() + 64), (Bytes{63, 62}));
  EXPECT_EQ(Bytes(r.begin() + 88, r.begin() + 94), (Bytes{91, 90, 89, 88, 93, 92}));
}

TEST(ServiceLayer1, CalcCrc16IsTheControllerRegister) {
  const uint8_t text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  uint16_t r = TSynTarBusL1::CalcCrc16(text, sizeof text);
  uint8_t withCheck[11];
  std::memcpy(withCheck, text, 9);
  // With the check appended high byte first, the register runs to 0 over all 11 bytes.
  withCheck[9] = static_cast<uint8_t>(r >> 8);
  withCheck[10] = static_cast<uint8_t>(r);
  EXPECT_EQ(TSynTarBusL1::CalcCrc16(withCheck, sizeof withCheck), 0);
}
