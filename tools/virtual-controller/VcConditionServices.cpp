// The file store (34, 35) is its own flash at vc::FileStore and nothing else, apart from the reset
// command; the activate command may leave the controller busy for a while.
#include <algorithm>

#include "VcConditions.h"
#include "VirtualController.h"
#include "common/PlcResetKeyword.h"

namespace {
uint32_t Big32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) |
         p[3];
}

bool InsideFileStore(const TVcMemory& m, uint32_t address, uint32_t count) {
  const std::size_t size = m.Flash.size();
  return address >= vc::FileStore && count <= size && address - vc::FileStore <= size - count;
}

bool IsResetCommand(const TVcRequest& r) {
  return r.Data.size() == 5 + PLC_RESET_KEYWORD.size() && r.Data[0] == PLC_RESET_KEYWORD.size() &&
         Big32(&r.Data[1]) == PLC_RESET_ADDRESS && std::equal(PLC_RESET_KEYWORD.begin(), PLC_RESET_KEYWORD.end(), r.Data.begin() + 5);
}
}  // namespace

void RegisterConditionServices(TVirtualController& controller, TVcConditions& c) {
  TVcHandler command = controller.Handler(9);
  controller.SetHandler(9, [command, &c](TVcMemory& m, const TVcRequest& r) {
    TVcReply reply = command(m, r);
    bool activate = r.Data.size() == 2 && r.Data[0] == 0x01 && r.Data[1] == 0x41;
    if (activate && reply.Kind == TVcReplyKind::Acknowledge && c.BusyReads != 0) {
      c.BusyActive = true;
      c.BusyLeft = c.BusyReads;
      m.Status |= 0x0100;
    }
    return reply;
  });
  TVcHandler status = controller.Handler(10);
  controller.SetHandler(10, [status, &c](TVcMemory& m, const TVcRequest& r) {
    if (c.BusyActive) {
      if (c.BusyReads < 0 || c.BusyLeft > 0) {
        m.Status |= 0x0100;
        if (c.BusyLeft > 0) --c.BusyLeft;
      } else {
        m.Status &= static_cast<uint16_t>(~0x0100);
        c.BusyActive = false;
      }
    }
    return status(m, r);
  });
  controller.SetHandler(34, [&c](TVcMemory& m, const TVcRequest& r) {
    if (IsResetCommand(r)) {
      c.SilentForever = c.ResetSilenceMs < 0;
      c.SilentUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<int32_t>(c.ResetSilenceMs, 0));
      return TVcReply::Ack();
    }
    if (r.Data.size() < 5) return TVcReply::Refused();
    uint32_t count = r.Data[0];
    uint32_t address = Big32(&r.Data[1]);
    if (r.Data.size() != count + 5u || !InsideFileStore(m, address, count)) return TVcReply::Refused();
    if (c.FileStoreLimit >= 0 && c.FileStoreWritten + count > c.FileStoreLimit) return TVcReply::Refused();
    if (r.Function != 0x63 && r.Function != 0x64) return TVcReply::Refused();
    std::copy(r.Data.begin() + 5, r.Data.end(), m.Flash.begin() + (address - vc::FileStore));
    c.FileStoreWritten += count;
    return TVcReply::Ack();
  });
  controller.SetHandler(35, [](TVcMemory& m, const TVcRequest& r) {
    if (r.Data.size() != 5) return TVcReply::Refused();
    uint32_t count = r.Data[0];
    uint32_t address = Big32(&r.Data[1]);
    // A controller without a file store answers its reads with zeros.
    bool none = m.Flash.empty() && address >= vc::FileStore;
    if (!none && !InsideFileStore(m, address, count)) return TVcReply::Refused();
    if ((r.Function != 0x6C && r.Function != 0x64) || count == 0 || count > 250) return TVcReply::Refused();
    if (none) return TVcReply::WithData(std::vector<uint8_t>(count, 0));
    auto from = m.Flash.begin() + (address - vc::FileStore);
    return TVcReply::WithData(std::vector<uint8_t>(from, from + count));
  });
}
