// Identification (1), absolute memory (2, 3), the file store (34, 35: its own flash at
// vc::FileStore and nothing else), clock (8), command word (9) and the tunnel (48).
#include <algorithm>
#include <ctime>

#include "VcActivationCheck.h"
#include "VcClock.h"
#include "VcDefaultState.h"
#include "VirtualController.h"
#include "platform/ByteOrder.h"

namespace {
// Both ranges exclude their end, so a write that stops exactly where an area starts does not touch
// it.
bool Overlaps(uint32_t a, std::size_t n, uint32_t start, uint32_t size) {
  return a < start + size && start < a + n;
}
// The system information shows when the controller last went to RUN, in its date-time layout.
void NoteRunSwitch(TVcMemory& m) {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  // tm_year counts from 1900 and tm_mon from 0, hence the remainder and the added one.
  const uint8_t stamp[6] = {static_cast<uint8_t>(t.tm_year % 100), static_cast<uint8_t>(t.tm_mon + 1),
                            static_cast<uint8_t>(t.tm_mday),       static_cast<uint8_t>(t.tm_hour),
                            static_cast<uint8_t>(t.tm_min),        static_cast<uint8_t>(t.tm_sec)};
  m.WriteAbsolute(vc::SystemInfo + 48, stamp, sizeof stamp);
}

// Function code 0x64 passes as a read and as a write; 0x6C only reads and 0x63 only writes.
bool IsRead(uint8_t fc) { return fc == 0x6C || fc == 0x64; }
bool IsWrite(uint8_t fc) { return fc == 0x63 || fc == 0x64; }

TVcReply AbsoluteRead(TVcMemory& m, const TVcRequest& r) {
  // A read carries exactly a count byte of 1 to 250 and a four-byte address, high byte first.
  if (!IsRead(r.Function) || r.Data.size() != 5 || r.Data[0] == 0 || r.Data[0] > 250) return TVcReply::Refused();
  std::vector<uint8_t> out;
  if (!m.ReadAbsolute(BigDWord(&r.Data[1]), r.Data[0], out)) return TVcReply::Refused();
  return TVcReply::WithData(std::move(out));
}

TVcReply AbsoluteWrite(TVcMemory& m, const TVcRequest& r) {
  // The count byte must match the bytes that follow the address: a count of 3 needs 8 bytes in
  // all. The size test comes first, so that Data[0] is not read from empty data.
  if (!IsWrite(r.Function) || r.Data.size() < 5 || r.Data.size() != r.Data[0] + 5u) return TVcReply::Refused();
  uint32_t a = BigDWord(&r.Data[1]);
  if (!m.WriteAbsolute(a, r.Data.data() + 5, r.Data[0])) return TVcReply::Refused();
  // A new program or table waits for the activate command.
  if (Overlaps(a, r.Data[0], vc::ProgramArea, vc::ProgramAreaSize) || Overlaps(a, r.Data[0], vc::TableArea, vc::TableAreaSize))
    m.Status |= 0x8000;
  return TVcReply::Ack();
}
bool InsideFileStore(const TVcMemory& m, uint32_t address, uint32_t count) {
  const std::size_t size = m.Flash.size();
  // Comparing distances instead of end addresses avoids 32-bit overflow, and count <= size must
  // come first or size - count would wrap. In a store of 1000 bytes, 10 bytes fit up to offset
  // 990.
  return address >= vc::FileStore && count <= size && address - vc::FileStore <= size - count;
}

// The base is a parameter because the same block is read at one address and written at another.
bool InsideNetworkBlock(const TVcMemory& m, uint32_t base, uint32_t address, uint32_t count) {
  const std::size_t size = m.NetworkBlock.size();
  return address >= base && count <= size && address - base <= size - count;
}

TVcReply FileStoreRead(TVcMemory& m, const TVcRequest& r) {
  if (!IsRead(r.Function) || r.Data.size() != 5 || r.Data[0] == 0 || r.Data[0] > 250) return TVcReply::Refused();
  const uint32_t count = r.Data[0];
  const uint32_t address = BigDWord(&r.Data[1]);
  // Tried before the file store, so the network block can be read even when the controller has no
  // flash.
  if (InsideNetworkBlock(m, vc::NetworkBlockRead, address, count)) {
    auto from = m.NetworkBlock.begin() + (address - vc::NetworkBlockRead);
    return TVcReply::WithData(std::vector<uint8_t>(from, from + count));
  }
  // A controller without a file store answers its reads with zeros.
  if (m.Flash.empty() && address >= vc::FileStore) return TVcReply::WithData(std::vector<uint8_t>(count, 0));
  if (!InsideFileStore(m, address, count)) return TVcReply::Refused();
  auto from = m.Flash.begin() + (address - vc::FileStore);
  return TVcReply::WithData(std::vector<uint8_t>(from, from + count));
}

TVcReply FileStoreWrite(TVcMemory& m, const TVcRequest& r) {
  if (!IsWrite(r.Function) || r.Data.size() < 5 || r.Data.size() != r.Data[0] + 5u) return TVcReply::Refused();
  const uint32_t address = BigDWord(&r.Data[1]);
  // Bytes written here come back from the same offset above vc::NetworkBlockRead.
  if (InsideNetworkBlock(m, vc::NetworkBlockWrite, address, r.Data[0])) {
    std::copy(r.Data.begin() + 5, r.Data.end(), m.NetworkBlock.begin() + (address - vc::NetworkBlockWrite));
    return TVcReply::Ack();
  }
  if (!InsideFileStore(m, address, r.Data[0])) return TVcReply::Refused();
  std::copy(r.Data.begin() + 5, r.Data.end(), m.Flash.begin() + (address - vc::FileStore));
  return TVcReply::Ack();
}
}  // namespace

// Has to run before RegisterConditionServices, which wraps the handlers for 9 and 34 that it
// finds.
void RegisterControllerServices(TVirtualController& controller) {
  controller.SetHandler(1, [](TVcMemory& m, const TVcRequest& r) {
    if (!IsRead(r.Function) || !r.Data.empty()) return TVcReply::Refused();
    return TVcReply::WithData(std::vector<uint8_t>(m.Identification.begin(), m.Identification.end()));
  });
  controller.SetHandler(2, AbsoluteRead);
  controller.SetHandler(3, AbsoluteWrite);
  controller.SetHandler(34, FileStoreWrite);
  controller.SetHandler(35, FileStoreRead);
  controller.SetHandler(8, [](TVcMemory& m, const TVcRequest& r) {
    // VcSetClock is the last test, so a wrong function code or length leaves the clock unchanged.
    if (!IsWrite(r.Function) || r.Data.size() != 7 || !VcSetClock(m, r.Data.data())) return TVcReply::Refused();
    // The system information block shows the controller's date-time at 54.
    m.WriteAbsolute(vc::SystemInfo + 54, r.Data.data(), 6);
    return TVcReply::Ack();
  });
  controller.SetHandler(9, [](TVcMemory& m, const TVcRequest& r) {
    if (!IsWrite(r.Function) || r.Data.size() != 2) return TVcReply::Refused();
    // High byte first: the bytes 01 41 give 0x0141, the activate command.
    uint16_t command = static_cast<uint16_t>((r.Data[0] << 8) | r.Data[1]);
    switch (command) {
      // Bit 7 of the status is the RUN state; these commands clear it and the next two set it.
      case 0x0001: case 0x0041: m.Status &= static_cast<uint16_t>(~0x0080); break;
      case 0x00B9: case 0x00A9:
        m.Status |= 0x0080;
        // The time is noted on each such command, even if the controller was in RUN already.
        NoteRunSwitch(m);
        break;
      case 0x0141:
        // A program or table that does not check is not taken: the error bit says so until a
        // program is taken.
        m.ActivationReport = CheckProgramForActivation(m);
        if (m.ActivationReport.empty()) {
          // Clears waiting (bit 15), busy (bit 8) and error (bit 0) together: 0x8081 becomes
          // 0x0080.
          m.Status &= static_cast<uint16_t>(~0x8101);
          ++m.Activations;
        } else {
          // Bit 15 is left as it is, so a rejected program still shows as waiting: 0x8080 becomes
          // 0x8081.
          m.Status = static_cast<uint16_t>((m.Status | 0x0001) & ~0x0100);
        }
        break;
      default: return TVcReply::Refused();
    }
    // Also the reply to an activation that failed its check; the failure shows only in the status
    // and ActivationReport.
    return TVcReply::Ack();
  });
  // Starts without a bus, so TVcBusUnits::Install must come after this call or its handler is
  // replaced.
  controller.SetBusUnitHandler({});
}
