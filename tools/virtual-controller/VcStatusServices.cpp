// Status word (10) and status request (255).
#include "VirtualController.h"

// Service 10 sends Status high byte first, so 0x0080 goes out as 00 80, and refuses functions
// other than 0x6C and 0x64. Service 255 looks at neither memory nor request.
void RegisterStatusServices(TVirtualController& controller) {
  controller.SetAnswerer(10, [](TVcMemory& m, const TVcRequest& r, TVcReply& reply) {
    if (r.Function != 0x6C && r.Function != 0x64) {
      reply.Kind = TVcReplyKind::Refuse;
      return;
    }
    reply.Kind = TVcReplyKind::Data;
    reply.Data.push_back(static_cast<uint8_t>(m.Status >> 8));
    reply.Data.push_back(static_cast<uint8_t>(m.Status & 0xFF));
  });
  controller.SetAnswerer(255, [](TVcMemory&, const TVcRequest&, TVcReply& reply) { reply.Kind = TVcReplyKind::Status; });
}
