// The thread's block reads, the file-store write and the program download against the virtual
// controller program, a reply held back, sent late, delayed, duplicated, reordered or damaged, or a
// request lost, at several points of the transfer: a transfer either fails or gives the controller's
// bytes (one damaged reply never fails it), and the transfers after it give them too.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "link/Plccommthread.h"
#include "platform/FileIO.h"
#include "platform/QueuedMessages.h"
#include "tools/virtual-controller/VcProcess.h"
#include "tools/virtual-controller/VcProgram.h"
#include "tools/virtual-controller/VcUdpServer.h"
#include "tools/virtual-controller/VirtualController.h"

namespace {
constexpr uint32_t kMemoryAt = 0x00500000;
constexpr uint32_t kMemoryBytes = 60000;
constexpr uint32_t kFlashAt = 0x10000000;
constexpr uint32_t kFlashBytes = 100000;

enum class TOperation { ReadMemory, ReadFlash, WriteFlash, Download };

// Every 200-byte request of the transfer reads bytes unlike those of its neighbours.
uint8_t PatternByte(uint32_t i, uint8_t salt) {
  return static_cast<uint8_t>((i * 7u) ^ (i >> 8) ^ ((i >> 16) * 31u) ^ salt);
}

std::vector<uint8_t> Pattern(uint32_t count, uint8_t salt) {
  std::vector<uint8_t> bytes(count);
  for (uint32_t i = 0; i < count; ++i) bytes[i] = PatternByte(i, salt);
  return bytes;
}

// A controller state with the patterns in its memory and its file store.
std::string PatternState(const std::string& dir) {
  std::filesystem::create_directories(dir);
  TVirtualController vc(dir);
  vc.WithMemory([](TVcMemory& m) {
    const std::vector<uint8_t> memory = Pattern(kMemoryBytes, 0x11);
    m.WriteAbsolute(kMemoryAt, memory.data(), memory.size());
    const std::vector<uint8_t> flash = Pattern(kFlashBytes, 0x5A);
    std::copy(flash.begin(), flash.end(), m.Flash.begin());
    // A program of patterned bytes, code CRC and table that walks: about 32 datagrams, then 40.
    PutVcProgram(m, TVcProgram{'K', 30000, 100, 40000, 0});
  });
  EXPECT_TRUE(vc.SaveState());
  return dir;
}

class TConnected {
 public:
  ~TConnected() {
    if (Thread && Held) Thread->FinishCommunicate(Opened);
  }
  // Connects and takes the link from the polling loop, so that only the transfers use it.
  bool Connect(uint16_t port) {
    Thread = std::make_unique<TPLCCommThread>(&MainWnd, &MainWnd);
    Thread->UdpPort = port;
    if (!Thread->Connect("e", "127.0.0.1", 0)) return false;
    Thread->Start();
    Held = Thread->StartCommunicate(Opened).Ok();
    return Held;
  }
  // The operation's bytes; false when it failed.
  bool Run(TOperation op, const std::string& image, std::vector<uint8_t>& out) {
    out.clear();
    switch (op) {
      case TOperation::ReadMemory:
        return Kept(Thread->ReadMemory(2, kMemoryAt, kMemoryBytes, out));
      case TOperation::ReadFlash:
        return Kept(Thread->ReadFlash(kFlashAt, kFlashBytes, out));
      case TOperation::WriteFlash: {
        // What the controller holds afterwards, read back when the write said it was done.
        const std::vector<uint8_t> bytes = Pattern(kFlashBytes, 0x77);
        if (!Kept(WriteToFlash(Thread.get(), kFlashAt, bytes.data(), kFlashBytes))) return false;
        for (int read = 0; read < 3; ++read)
          if (out.clear(), Kept(Thread->ReadFlash(kFlashAt, kFlashBytes, out))) return true;
        return false;
      }
      case TOperation::Download: {
        if (!Kept(Thread->saplcfi(image))) return false;
        std::string program, table;
        if (ReadWholeFile(image, program) != TReadResult::Ok ||
            ReadWholeFile(ChangeFileExt(image, ".qdl"), table) != TReadResult::Ok)
          return false;
        out.assign(program.begin(), program.end());
        out.insert(out.end(), table.begin(), table.end());
        return true;
      }
    }
    return false;
  }

  // True for a success; a failure's words are kept in Why.
  bool Kept(const TStatus& result) {
    if (result) return true;
    Why = result.Failure().LogText();
    return false;
  }

  TQueuedMessageTarget MainWnd;
  std::unique_ptr<TPLCCommThread> Thread;
  bool Held = false;
  bool Opened = false;
  std::string Why;  // of the last operation that failed
};

// The replies the thread's connection takes, so that a fault's @AFTER can point into the transfer
// (give or take a poll of the loop before the link is taken from it).
int ConnectionReplies(const std::string& state) {
  TVirtualController vc(state);
  TVcUdpServer server(vc);
  std::string error;
  EXPECT_TRUE(server.Start(0, error)) << error;
  TConnected c;
  EXPECT_TRUE(c.Connect(server.Port()));
  return static_cast<int>(vc.DatagramLog().size());
}

struct TFaultCase {
  const char* Name;
  TOperation Operation;
  const char* Fault;  // kind and count; @AFTER follows
  int Into;           // replies of the transfer before the fault
  bool MustSucceed = false;
  const char* Then = nullptr;  // a second fault, on the datagram after the first
};

void PrintTo(const TFaultCase& c, std::ostream* os) { *os << c.Name; }

class FaultedTransfer : public ::testing::TestWithParam<TFaultCase> {};
}  // namespace

TEST_P(FaultedTransfer, GivesTheControllersBytesOrFails) {
  const TFaultCase& c = GetParam();
  const std::string dir = MakeTestDir(std::string("faulted-") + c.Name);
  const std::string clean = PatternState(dir + "/clean");
  std::vector<uint8_t> expected;
  if (c.Operation == TOperation::ReadMemory) expected = Pattern(kMemoryBytes, 0x11);
  if (c.Operation == TOperation::ReadFlash) expected = Pattern(kFlashBytes, 0x5A);
  if (c.Operation == TOperation::WriteFlash) expected = Pattern(kFlashBytes, 0x77);
  if (c.Operation == TOperation::Download) {
    TVirtualController vc(clean);
    TVcUdpServer server(vc);
    std::string error;
    ASSERT_TRUE(server.Start(0, error)) << error;
    TConnected reference;
    ASSERT_TRUE(reference.Connect(server.Port()));
    std::filesystem::create_directories(dir + "/reference");
    ASSERT_TRUE(reference.Run(c.Operation, dir + "/reference/ORVAN_CPU_E2.58R", expected));
  }
  const int after = ConnectionReplies(clean) + c.Into;
  const std::string faulted = PatternState(dir + "/faulted");
  TVcProcess program;
  std::string error;
  // A controller that takes 5 ms for every reply keeps replies on their way while the next request goes.
  std::vector<std::string> arguments{"--state", faulted, "--reply-delay", "5", "--fault",
                                     std::string(c.Fault) + "@" + std::to_string(after)};
  if (c.Then != nullptr) {
    arguments.push_back("--fault");
    arguments.push_back(std::string(c.Then) + "@" + std::to_string(after + 1));
  }
  ASSERT_TRUE(program.Start(VcProgramPath(), arguments, error)) << error;
  TConnected link;
  ASSERT_TRUE(link.Connect(program.Port()));
  std::filesystem::create_directories(dir + "/faulted-image");
  const std::string image = dir + "/faulted-image/ORVAN_CPU_E2.58R";
  std::vector<uint8_t> got;
  const bool done = link.Run(c.Operation, image, got);
  if (c.MustSucceed) {
    EXPECT_TRUE(done) << link.Why;
  }
  if (done) {
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "a transfer that succeeded gave other bytes";
  }
  // A reply still on its way is never taken for a later request.
  for (int again = 0; again < 2; ++again) {
    ASSERT_TRUE(link.Run(c.Operation, image, got)) << again << " " << link.Why;
    EXPECT_TRUE(got == expected) << again;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultedTransfer,
    ::testing::Values(TFaultCase{"memory_hold_0", TOperation::ReadMemory, "hold:2", 0},
                      TFaultCase{"memory_hold_7", TOperation::ReadMemory, "hold:2", 7},
                      TFaultCase{"memory_hold_59", TOperation::ReadMemory, "hold:2", 59},
                      TFaultCase{"memory_late_1", TOperation::ReadMemory, "late", 1},
                      TFaultCase{"memory_late_58", TOperation::ReadMemory, "late", 58},
                      TFaultCase{"memory_delay_3", TOperation::ReadMemory, "delay:3", 3},
                      TFaultCase{"flash_hold_1", TOperation::ReadFlash, "hold:2", 1},
                      TFaultCase{"flash_hold_15", TOperation::ReadFlash, "hold:2", 15},
                      TFaultCase{"flash_late_0", TOperation::ReadFlash, "late", 0},
                      TFaultCase{"flash_late_99", TOperation::ReadFlash, "late", 99},
                      TFaultCase{"flash_delay_19", TOperation::ReadFlash, "delay:2", 19},
                      TFaultCase{"download_hold_header", TOperation::Download, "hold:2", 0},
                      TFaultCase{"download_hold_8", TOperation::Download, "hold:2", 8},
                      TFaultCase{"download_hold_40", TOperation::Download, "hold:2", 40},
                      TFaultCase{"download_late_3", TOperation::Download, "late", 3},
                      TFaultCase{"download_late_70", TOperation::Download, "late", 70},
                      TFaultCase{"download_delay_5", TOperation::Download, "delay:4", 5},
                      TFaultCase{"memory_dup_4", TOperation::ReadMemory, "dup", 4},
                      TFaultCase{"memory_reorder_9", TOperation::ReadMemory, "reorder", 9},
                      TFaultCase{"flash_dup_0", TOperation::ReadFlash, "dup", 0},
                      TFaultCase{"flash_dup_37", TOperation::ReadFlash, "dup:3", 37},
                      TFaultCase{"flash_twice_12", TOperation::ReadFlash, "twice", 12},
                      TFaultCase{"flash_reorder_50", TOperation::ReadFlash, "reorder", 50},
                      TFaultCase{"write_dup_lost_6", TOperation::WriteFlash, "dup", 6, false, "lost"},
                      TFaultCase{"write_twice_30", TOperation::WriteFlash, "twice:2", 30},
                      TFaultCase{"write_reorder_70", TOperation::WriteFlash, "reorder", 70},
                      TFaultCase{"download_dup_6", TOperation::Download, "dup", 6},
                      TFaultCase{"download_twice_25", TOperation::Download, "twice", 25},
                      TFaultCase{"memory_corrupt_11", TOperation::ReadMemory, "corrupt", 11, true},
                      TFaultCase{"flash_fc_40", TOperation::ReadFlash, "fc", 40, true},
                      TFaultCase{"flash_ack_77", TOperation::ReadFlash, "ack", 77, true},
                      TFaultCase{"write_corrupt_20", TOperation::WriteFlash, "corrupt", 20, true},
                      TFaultCase{"write_fc_50", TOperation::WriteFlash, "fc", 50, true},
                      TFaultCase{"download_corrupt_30", TOperation::Download, "corrupt", 30, true}),
    [](const auto& info) { return std::string(info.param.Name); });
