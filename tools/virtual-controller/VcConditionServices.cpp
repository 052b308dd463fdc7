// The reset command and the write limit around the file store's writes (34); the activate command
// may leave the controller busy for a while.
#include <algorithm>

#include "VcConditions.h"
#include "VirtualController.h"
#include "common/PlcResetKeyword.h"
#include "platform/ByteOrder.h"

namespace {
// The data is a length byte, a four-byte address and the keyword; the size is compared first so
// that the later reads stay inside it.
bool IsResetCommand(const TVcRequest& r) {
  return r.Data.size() == 5 + PLC_RESET_KEYWORD.size() && r.Data[0] == PLC_RESET_KEYWORD.size() &&
         BigDWord(&r.Data[1]) == PLC_RESET_ADDRESS && std::equal(PLC_RESET_KEYWORD.begin(), PLC_RESET_KEYWORD.end(), r.Data.begin() + 5);
}
}  // namespace

void RegisterConditionServices(TVirtualController& controller, TVcConditions& c) {
  // The handler present now is kept and called from the new one, so the services wrapped here must
  // be registered before this call.
  TVcHandler command = controller.Handler(9);
  controller.SetHandler(9, [command, &c](TVcMemory& m, const TVcRequest& r) {
    TVcReply reply = command(m, r);
    bool activate = r.Data.size() == 2 && r.Data[0] == 0x01 && r.Data[1] == 0x41;
    // Only an activate command that was acknowledged makes the controller busy, and a further one
    // restarts the count.
    if (activate && reply.Kind == TVcReplyKind::Acknowledge && c.BusyReads != 0) {
      c.BusyActive = true;
      c.BusyLeft = c.BusyReads;
      // Set after the wrapped handler has run, because activation itself clears bit 8.
      m.Status |= 0x0100;
    }
    return reply;
  });
  TVcAnswerer status = controller.Answerer(10);
  controller.SetAnswerer(10, [status, &c](TVcMemory& m, const TVcRequest& r, TVcReply& reply) {
    if (c.BusyActive) {
      // With BusyReads 2 the first two status reads show the bit and the third clears it.
      if (c.BusyReads < 0 || c.BusyLeft > 0) {
        m.Status |= 0x0100;
        if (c.BusyLeft > 0) --c.BusyLeft;
      } else {
        m.Status &= static_cast<uint16_t>(~0x0100);
        c.BusyActive = false;
      }
    }
    status(m, r, reply);
  });
  TVcHandler write = controller.Handler(34);
  controller.SetHandler(34, [write, &c](TVcMemory& m, const TVcRequest& r) {
    if (IsResetCommand(r)) {
      // The reset never reaches the file store; a negative time means silence without end.
      c.SilentForever = c.ResetSilenceMs < 0;
      c.SilentUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<int32_t>(c.ResetSilenceMs, 0));
      return TVcReply::Ack();
    }
    const uint32_t count = r.Data.empty() ? 0 : r.Data[0];
    // The network settings block is not part of the file store and does not use up its room.
    if (r.Data.size() >= 5 && BigDWord(&r.Data[1]) - vc::NetworkBlockWrite < vc::NetworkBlockSize) return write(m, r);
    // With a limit of 100 and 90 bytes written, 10 more are taken but 11 are refused whole.
    if (c.FileStoreLimit >= 0 && c.FileStoreWritten + count > c.FileStoreLimit) return TVcReply::Refused();
    TVcReply reply = write(m, r);
    // Refused writes use no room; writing the same address again counts again.
    if (reply.Kind == TVcReplyKind::Acknowledge) c.FileStoreWritten += count;
    return reply;
  });
}
