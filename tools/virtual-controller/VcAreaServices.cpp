// Area read (11), area write (12) and bit write (16); the area address travels little-endian.
#include "VirtualController.h"

namespace {
// Low byte first: 0x34 then 0x12 gives 0x1234. The request must hold at least three data bytes, so
// callers test its size before calling this.
std::size_t AreaAddress(const TVcRequest& r) { return r.Data[1] | (static_cast<std::size_t>(r.Data[2]) << 8); }
bool IsWriteFunction(uint8_t fc) { return fc == 0x63 || fc == 0x64; }
// 0x64 passes both tests, so it may read and write; 0x63 only writes and 0x6C only reads.
bool IsReadFunction(uint8_t fc) { return fc == 0x6C || fc == 0x64; }
}  // namespace

void RegisterAreaServices(TVirtualController& controller) {
  controller.SetAnswerer(11, [](TVcMemory& m, const TVcRequest& r, TVcReply& reply) {
    // A request of the wrong size gets count 0, which the next test refuses before the address
    // bytes are touched.
    std::size_t count = r.Data.size() == 4 ? r.Data[3] : 0;
    if (!IsReadFunction(r.Function) || count == 0 || count > 250 || !m.Read(r.Data[0], AreaAddress(r), count, reply.Data)) {
      reply.Data.clear();
      reply.Kind = TVcReplyKind::Refuse;
      return;
    }
    reply.Kind = TVcReplyKind::Data;
  });
  controller.SetAnswerer(12, [](TVcMemory& m, const TVcRequest& r, TVcReply& reply) {
    // Refusal is the starting point, so every early return below refuses.
    reply.Kind = TVcReplyKind::Refuse;
    if (!IsWriteFunction(r.Function) || r.Data.size() < 4) return;
    std::size_t count = r.Data[3];
    // The announced count must match the bytes that follow the four leading ones exactly.
    if (r.Data.size() != count + 4 || !m.Write(r.Data[0], AreaAddress(r), r.Data.data() + 4, count)) return;
    reply.Kind = TVcReplyKind::Acknowledge;
  });
  controller.SetAnswerer(16, [](TVcMemory& m, const TVcRequest& r, TVcReply& reply) {
    reply.Kind = TVcReplyKind::Refuse;
    if (!IsWriteFunction(r.Function) || r.Data.size() != 4) return;
    // The reply's buffer serves as working space and is emptied again, as an acknowledgement
    // carries no data.
    std::vector<uint8_t>& byte = reply.Data;
    if (!m.Read(r.Data[0], AreaAddress(r), 1, byte)) return;
    // The low three bits pick the bit and 0x80 picks the direction: 0x83 sets bit 3, 0x03 clears
    // it.
    uint8_t mask = static_cast<uint8_t>(1u << (r.Data[3] & 7));
    byte[0] = (r.Data[3] & 0x80) ? static_cast<uint8_t>(byte[0] | mask) : static_cast<uint8_t>(byte[0] & ~mask);
    m.Write(r.Data[0], AreaAddress(r), byte.data(), 1);
    byte.clear();
    reply.Kind = TVcReplyKind::Acknowledge;
  });
}
